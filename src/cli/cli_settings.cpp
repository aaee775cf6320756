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

bool is_web_address(std::string_view location) {
  return starts_with_ignoring_case(location, "http://") || starts_with_ignoring_case(location, "https://");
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
    if (!is_web_address(*arguments.catalogue))
      return UsageError{"--catalogue needs an http or https address, not '" + *arguments.catalogue + "'"};
    settings.catalogue.location = *arguments.catalogue;
  }
  if (arguments.proxy) {
    const auto proxy = proxy_host_port(*arguments.proxy);
    if (!proxy)
      return UsageError{"--proxy needs an http proxy as http://HOST:PORT, not '" + *arguments.proxy + "'"};
    settings.catalogue.proxy = *proxy;
    settings.generation.proxy = *proxy;
  }
  settings.generation.timeout_seconds = arguments.timeout_seconds;
  settings.generation.address_form = core::AddressForm::utf8;
  return settings;
}

}  // namespace quorvel::cli
