/*
 * Lays a front end's flags over the settings file and gives the settings for one run. Warnings
 * from the file and from the catalogue choice are gathered in that order; a choice without sources
 * ends in a usage error instead.
 */
#include "front/run_settings.h"

#include "core/catalogue_choice.h"
#include "core/settings.h"

namespace quorvel::front {

std::variant<RunSettings, UsageError> resolve_settings(const SettingOverrides& overrides) {
  RunSettings settings;
  const core::SettingsRead file = core::read_settings(core::settings_file());
  settings.warnings = file.warnings;
  core::CatalogueChoice choice = core::choose_catalogue(overrides.catalogue, overrides.proxy,
                                                        file.settings.catalogue, file.settings.proxy);
  settings.warnings.insert(settings.warnings.end(), choice.warnings.begin(), choice.warnings.end());
  // Must stay ahead of the move below, which dereferences the sources.
  if (!choice.sources) return UsageError{choice.error};

  settings.catalogue = std::move(*choice.sources);
  if (overrides.no_fallback) {
    // With both places emptied, the loader is left with the chosen location alone.
    settings.catalogue.cache_root.clear();
    settings.catalogue.bundled.clear();
  }
  // The flag can only switch history off; it cannot bring back what the file turned off. The
  // verify setting works the same way.
  settings.keep_history = file.settings.history && !overrides.no_history;
  // The proxy comes from the resolved catalogue sources, so the catalogue, the shortening and the
  // link requests share one.
  settings.generation.proxy = settings.catalogue.proxy;
  settings.generation.timeout_seconds = overrides.timeout_seconds;
  settings.generation.address_form = core::AddressForm::utf8;
  settings.link_requests.proxy = settings.catalogue.proxy;
  // Without a flag the link requests keep their own time-out, whereas the generation above is
  // given the 0.
  if (overrides.timeout_seconds > 0) settings.link_requests.timeout_seconds = overrides.timeout_seconds;
  settings.verify = file.settings.verify && !overrides.no_verify;
  settings.parallel = file.settings.parallel;
  settings.strip_tracking = file.settings.strip_tracking;
  return settings;
}

}  // namespace quorvel::front
