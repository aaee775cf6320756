// The per-user host manifests through which a browser finds
// quorvel-native-host: written by `quorvel-cli browser install`, removed by
// `browser uninstall`. The package installs the same for every user.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::core {

// The host beside the running program: <prefix>/lib/quorvel/quorvel-native-host
// when installed, src/host/quorvel-native-host of the build folder when run
// from there; empty when neither exists.
std::filesystem::path native_host_program();

// Why a manifest cannot name `host`, in English; "" when it can. A manifest
// is JSON, which holds UTF-8 alone, so a path that is not UTF-8 cannot be named.
std::string host_path_refusal(const std::filesystem::path& host);

struct HostManifestFile {
  std::filesystem::path file;
  std::string text;  // JSON
};

// Chromium's ($XDG_CONFIG_HOME/chromium/NativeMessagingHosts), Firefox's
// (~/.mozilla/native-messaging-hosts) and each given Chromium profile's
// (PROFILE/NativeMessagingHosts), each naming `host`. A folder that cannot be
// had (no HOME) is left out.
std::vector<HostManifestFile> user_host_manifests(
    const std::filesystem::path& host, const std::vector<std::filesystem::path>& chromium_profiles);

struct ManifestChange {
  std::filesystem::path file;
  std::string error;  // English, one line; "" when it was done
};

// Each file whole or not at all (written beside it, then renamed), its folder made when missing.
std::vector<ManifestChange> write_host_manifests(const std::vector<HostManifestFile>& manifests);
// A file already gone counts as removed.
std::vector<ManifestChange> remove_host_manifests(const std::vector<HostManifestFile>& manifests);

}  // namespace quorvel::core
