/*
 * Checks the browser's arguments against the extension's two IDs, and picks the argument that
 * names the caller for a refusal.
 */
#include "host/caller_origin.h"

namespace quorvel::host {

bool is_own_extension(std::span<const char* const> arguments) {
  if (arguments.empty()) return false;
  // The whole origin is compared, closing slash included, so an ID that merely begins the same
  // does not match.
  if (std::string_view(arguments[0]) == "chrome-extension://" + std::string(chromium_extension_id) + "/")
    return true;
  return arguments.size() >= 2 && std::string_view(arguments[1]) == firefox_extension_id;
}

std::string caller_named(std::span<const char* const> arguments) {
  if (arguments.empty()) return {};
  const std::string_view first = arguments[0];
  // With a single argument there is no add-on ID to give, so that argument is returned whatever it
  // is.
  if (first.starts_with("chrome-extension://") || arguments.size() < 2) return std::string(first);
  return arguments[1];
}

}  // namespace quorvel::host
