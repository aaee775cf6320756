// The user's own services as rows after the catalogue's, numbered on.
#pragma once

#include <filesystem>
#include <vector>

#include "front/row_collector.h"

namespace quorvel::front {

// $XDG_CONFIG_HOME/quorvel/services; empty when there is no configuration folder.
std::filesystem::path user_own_services_folder();

// Appends a row per document of the folder; a damaged one gives a row named
// by its file that refuses to shorten. Keys are read from the keyring only
// when a request needs one.
void append_own_services(std::vector<InterfaceEntry>& interfaces, const std::filesystem::path& folder);

}  // namespace quorvel::front
