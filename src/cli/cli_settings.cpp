#include "cli/cli_settings.h"

#include <optional>
#include <string_view>

namespace quorvel::cli {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

// The request function wants host:port; "http://host:port/" is the usual way to write it.
std::optional<std::string> proxy_host_port(std::string_view url) {
  if (starts_with_ignoring_case(url, "http://")) url.remove_prefix(7);
  if (!url.empty() && url.back() == '/') url.remove_suffix(1);
  if (url.empty() || url.find_first_of("/ \t\r\n") != std::string_view::npos || url.find("://") != url.npos)
    return std::nullopt;
  return std::string(url);
}

}  // namespace

std::variant<RunSettings, UsageError> resolve_settings(const Arguments& arguments) {
  RunSettings settings;
  if (arguments.catalogue) {
    catalogue::ParsedLocation parsed = catalogue::parse_catalogue_location(*arguments.catalogue);
    if (!parsed.location) return UsageError{"--catalogue: " + parsed.error};
    settings.catalogue.chosen = std::move(*parsed.location);
  }
  if (arguments.proxy) {
    const auto proxy = proxy_host_port(*arguments.proxy);
    if (!proxy)
      return UsageError{"--proxy needs an http proxy as http://HOST:PORT, not '" + *arguments.proxy + "'"};
    settings.catalogue.proxy = *proxy;
    settings.generation.proxy = *proxy;
  }
  if (arguments.no_fallback) {
    settings.catalogue.cache_root.clear();
    settings.catalogue.bundled.clear();
  }
  settings.generation.timeout_seconds = arguments.timeout_seconds;
  settings.generation.address_form = core::AddressForm::utf8;
  return settings;
}

}  // namespace quorvel::cli
