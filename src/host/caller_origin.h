// Who may talk to the host: only Quorvel's own extension. The browser names
// the caller in the host's arguments: Chromium its origin first
// ("chrome-extension://ID/"), Firefox the manifest's path, then the add-on's ID.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/browser_extension.h"

namespace quorvel::host {

using core::chromium_extension_id;
using core::firefox_extension_id;

// The arguments after the program's name.
bool is_own_extension(std::span<const char* const> arguments);

// How a refusal names the caller: its origin or ID as given, "" when none.
std::string caller_named(std::span<const char* const> arguments);

}  // namespace quorvel::host
