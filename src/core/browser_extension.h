// Quorvel's browser extension as the browsers name it, and the name of the
// native-messaging host it talks to: what the host checks its callers
// against and what the host manifests say.
#pragma once

#include <string_view>

namespace quorvel::core {

inline constexpr std::string_view native_host_name = "io.github.quorvel.quorvel";
// Fixed by the public key in browser/manifest.json.
inline constexpr std::string_view chromium_extension_id = "kmgchkknbodflfjajigcliihbinmnajo";
// browser_specific_settings.gecko.id of browser/manifest.firefox.json.
inline constexpr std::string_view firefox_extension_id = "quorvel@quorvel.github.io";

}  // namespace quorvel::core
