/*
 * Finds the native-messaging host from the running program's path and lists the manifest places
 * for Chromium and Firefox. Registration has nothing to do here, so both registry functions simply
 * report success.
 */
#include <cstdlib>
#include <system_error>

#include "core/browser_extension.h"
#include "core/browser_host_manifests.h"
#include "core/browser_host_places.h"
#include "core/data_paths.h"

namespace quorvel::core {
namespace {

namespace fs = std::filesystem;

bool is_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

fs::path native_host_program() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // Two levels up: /usr/bin/x gives /usr, so the installed host is
  // /usr/lib/quorvel/quorvel-native-host. The second candidate serves a layout with sibling
  // folders, where build/app/x finds build/host/quorvel-native-host.
  const fs::path prefix = program.parent_path().parent_path();
  for (const fs::path& host :
       {prefix / "lib" / "quorvel" / "quorvel-native-host", prefix / "host" / "quorvel-native-host"})
    if (is_file(host)) return host;
  return {};
}

// A browser whose base folder is unknown is left out, so the list may hold two places, one or
// none.
std::vector<HostManifestPlace> user_manifest_places() {
  const std::string name = std::string(native_host_name) + ".json";
  std::vector<HostManifestPlace> places;
  if (const fs::path config = user_config_folder(); !config.empty())
    places.push_back({config / "chromium" / "NativeMessagingHosts" / name, false, {}});
  // A relative HOME is refused, as it would put the manifest under the current directory.
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    places.push_back({fs::path(home) / ".mozilla" / "native-messaging-hosts" / name, true, {}});
  return places;
}

// The browsers here find their manifests by folder alone.
std::string register_manifest(const fs::path&, const std::vector<std::string>&) { return {}; }
std::string unregister_manifest(const std::vector<std::string>&) { return {}; }

}  // namespace quorvel::core
