/*
 * Settles the catalogue's location and the proxy by the same steps, one after the other, then adds
 * the cache and bundled folders. The sources are put into the result only at the end, so filled
 * sources mean that no flag was bad, though there may be warnings.
 */
#include "core/catalogue_choice.h"

#include "core/data_paths.h"
#include "core/settings.h"

namespace quorvel::core {

CatalogueChoice choose_catalogue(const std::optional<std::string>& catalogue_flag,
                                 const std::optional<std::string>& proxy_flag,
                                 const std::optional<std::string>& catalogue_setting,
                                 const std::optional<std::string>& proxy_setting) {
  CatalogueChoice choice;
  catalogue::CatalogueSources sources;
  // A flag hides its setting altogether: the setting is not even parsed, so a bad one brings no
  // warning.
  if (catalogue_flag) {
    catalogue::ParsedLocation parsed = catalogue::parse_catalogue_location(*catalogue_flag);
    if (!parsed.location) return {std::nullopt, std::move(parsed.error), {}};
    sources.chosen = std::move(*parsed.location);
  } else if (catalogue_setting) {
    catalogue::ParsedLocation parsed = catalogue::parse_catalogue_location(*catalogue_setting);
    if (parsed.location) {
      sources.chosen = std::move(*parsed.location);
    } else {
      // sources.chosen keeps its default here, the same as when neither flag nor setting is given.
      choice.warnings.push_back("setting catalogue ignored: " + parsed.error);
    }
  }
  if (proxy_flag) {
    ParsedProxy parsed = parse_proxy(*proxy_flag);
    // This return also drops a warning already gathered about the catalogue setting; only the
    // error goes back.
    if (!parsed.proxy) return {std::nullopt, std::move(parsed.error), {}};
    sources.proxy = std::move(*parsed.proxy);
  } else if (proxy_setting) {
    ParsedProxy parsed = parse_proxy(*proxy_setting);
    if (parsed.proxy) {
      sources.proxy = std::move(*parsed.proxy);
    } else {
      choice.warnings.push_back("setting proxy ignored: " + parsed.error);
    }
  }
  sources.cache_root = catalogue_cache_root();
  sources.bundled = bundled_catalogue_folder();
  choice.sources = std::move(sources);
  return choice;
}

}  // namespace quorvel::core
