// Places on Linux: the XDG folders, and the installation prefix.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

#include "catalogue/own_service_folder.h"
#include "core/data_paths.h"

namespace quorvel::core {
namespace {

namespace fs = std::filesystem;

bool holds_catalogue(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / "PlugList.json", error);
}

// XDG: a variable that is unset, empty or relative is to be ignored.
fs::path xdg_folder(const char* variable, const char* under_home) {
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / under_home;
  return {};
}

// Only a program inside the build folder may read the source tree's
// catalogue: an installed one that lacks its own must show it, not borrow the
// builder's.
bool runs_from_build_tree(const fs::path& program) {
  std::error_code error;
  const fs::path build = fs::weakly_canonical(QUORVEL_BUILD_DIR, error);
  if (error || build.empty()) return false;
  return std::mismatch(build.begin(), build.end(), program.begin(), program.end()).first == build.end();
}

// The windows and quorvel-cli live in <prefix>/bin, the native-messaging host
// in <prefix>/lib/quorvel.
fs::path install_prefix(const fs::path& program) {
  const fs::path folder = program.parent_path();
  if (folder.filename() == "quorvel" && folder.parent_path().filename() == "lib")
    return folder.parent_path().parent_path();
  return folder.parent_path();
}

}  // namespace

fs::path bundled_catalogue_folder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path installed = install_prefix(program) / "share" / "quorvel" / "catalogue";
  if (holds_catalogue(installed)) return installed;
  if (!runs_from_build_tree(program)) return {};
  const fs::path source_tree = fs::path(QUORVEL_SOURCE_DIR) / "data" / "catalogue";
  return holds_catalogue(source_tree) ? source_tree : fs::path();
}

fs::path catalogue_cache_root() {
  const fs::path cache = xdg_folder("XDG_CACHE_HOME", ".cache");
  return cache.empty() ? cache : cache / "quorvel" / "catalogue";
}

fs::path history_file() {
  const fs::path data = xdg_folder("XDG_DATA_HOME", ".local/share");
  return data.empty() ? data : data / "quorvel" / "history.sqlite3";
}

fs::path user_config_folder() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }

fs::path settings_file_path() {
  const fs::path config = user_config_folder();
  return config.empty() ? config : config / "quorvel" / "quorvel.conf";
}

fs::path own_services_path() { return catalogue::own_services_folder(user_config_folder()); }

PlaceNames place_names() {
  return {"$XDG_CONFIG_HOME/quorvel/quorvel.conf", "$XDG_DATA_HOME/quorvel/history.sqlite3", ""};
}

}  // namespace quorvel::core
