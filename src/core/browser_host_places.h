// Where each browser of this system looks for quorvel-native-host's
// manifest: files in its folders on Linux, a registry key naming the file on
// Windows; on the system's own calls.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::core {

struct HostManifestPlace {
  std::filesystem::path file;
  bool firefox = false;  // Firefox's manifest names the extension its own way
  // Keys under HKEY_CURRENT_USER whose default value names the file.
  std::vector<std::string> registry_keys;
};

// Each browser's place for the user; one that cannot be had is left out.
std::vector<HostManifestPlace> user_manifest_places();

// Points each key at the file; "" or why, in English.
std::string register_manifest(const std::filesystem::path& file, const std::vector<std::string>& keys);
// Removes each key; one already gone counts as removed.
std::string unregister_manifest(const std::vector<std::string>& keys);

}  // namespace quorvel::core
