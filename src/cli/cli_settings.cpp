#include "cli/cli_settings.h"

#include "core/catalogue_choice.h"
#include "core/settings.h"

namespace quorvel::cli {

std::variant<RunSettings, UsageError> resolve_settings(const SharedOptions& shared) {
  RunSettings settings;
  const core::SettingsRead file = core::read_settings(core::settings_file());
  settings.warnings = file.warnings;
  core::CatalogueChoice choice =
      core::choose_catalogue(shared.catalogue, shared.proxy, file.settings.catalogue, file.settings.proxy);
  settings.warnings.insert(settings.warnings.end(), choice.warnings.begin(), choice.warnings.end());
  if (!choice.sources) return UsageError{choice.error};

  settings.catalogue = std::move(*choice.sources);
  if (shared.no_fallback) {
    settings.catalogue.cache_root.clear();
    settings.catalogue.bundled.clear();
  }
  settings.keep_history = file.settings.history && !shared.no_history;
  settings.generation.proxy = settings.catalogue.proxy;
  settings.generation.timeout_seconds = shared.timeout_seconds;
  settings.generation.address_form = core::AddressForm::utf8;
  settings.link_requests.proxy = settings.catalogue.proxy;
  if (shared.timeout_seconds > 0) settings.link_requests.timeout_seconds = shared.timeout_seconds;
  settings.verify = file.settings.verify && !shared.no_verify;
  settings.parallel = file.settings.parallel;
  settings.strip_tracking = file.settings.strip_tracking;
  return settings;
}

std::optional<RunSettings> settings_for_run(const SharedOptions& shared, StandardError& errors) {
  auto resolved = resolve_settings(shared);
  if (const auto* error = std::get_if<UsageError>(&resolved)) {
    report_usage_error(errors, *error);
    return std::nullopt;
  }
  RunSettings& settings = std::get<RunSettings>(resolved);
  for (const std::string& warning : settings.warnings) errors.report(warning);
  return std::move(settings);
}

}  // namespace quorvel::cli
