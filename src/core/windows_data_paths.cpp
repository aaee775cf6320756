// Places on Windows: the user's known folders (SHGetKnownFolderPath), or the
// program's own folder in portable mode.
#include <windows.h>
// shlobj.h stands on the types windows.h declares.
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "core/data_paths.h"
#include "core/windows_places.h"

namespace quorvel::core {
namespace {

namespace fs = std::filesystem;

fs::path program_file() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) return fs::path(name.substr(0, length));
    // Doubling from 260 reaches 33280 on the seventh step; if even that is full, the search ends
    // with an empty path instead of growing without limit.
    if (name.size() >= 32768) return {};  // longer than any Windows path
    name.resize(name.size() * 2);
  }
}

fs::path known_folder(REFKNOWNFOLDERID id) {
  PWSTR folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &folder);
  fs::path path = SUCCEEDED(result) && folder != nullptr ? fs::path(folder) : fs::path();
  // The buffer is to be freed whether or not the call succeeded, and freeing null does nothing.
  // The path has copied the text by now.
  CoTaskMemFree(folder);
  return path;
}

// Worked out afresh on each call, so a quorvel.conf that appears or goes while the program runs
// changes the later answers.
WindowsPlaces places() {
  return windows_places(program_file().parent_path(), known_folder(FOLDERID_RoamingAppData),
                        known_folder(FOLDERID_LocalAppData));
}

// The error_code overload turns an unreadable or missing folder into false instead of an
// exception.
bool holds_catalogue(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / "PlugList.json", error);
}

// Only a program inside the build folder may read the source tree's catalogue.
bool runs_from_build_tree(const fs::path& program) {
  std::error_code error;
  const fs::path build = fs::weakly_canonical(QUORVEL_BUILD_DIR, error);
  if (error || build.empty()) return false;
  // Compares whole path components, not characters: C:\build contains C:\build\app\x.exe but not
  // C:\build2\x.exe. Reaching the end of the build path means all of it matched.
  return std::mismatch(build.begin(), build.end(), program.begin(), program.end()).first == build.end();
}

}  // namespace

// The catalogue beside the program wins; the source tree is tried only after that, and an empty
// path means neither holds one.
fs::path bundled_catalogue_folder() {
  const fs::path program = program_file();
  if (program.empty()) return {};
  const fs::path beside = program.parent_path() / "catalogue";
  if (holds_catalogue(beside)) return beside;
  if (!runs_from_build_tree(program)) return {};
  const fs::path source_tree = fs::path(QUORVEL_SOURCE_DIR) / "data" / "catalogue";
  return holds_catalogue(source_tree) ? source_tree : fs::path();
}

fs::path catalogue_cache_root() { return places().catalogue_cache; }

fs::path history_file() { return places().history_file; }

// Unlike the other places, this is the bare roaming folder: no Quorvel subfolder, and portable
// mode does not change it.
fs::path user_config_folder() { return known_folder(FOLDERID_RoamingAppData); }

fs::path settings_file_path() { return places().settings_file; }

fs::path own_services_path() { return places().own_services; }

PlaceNames place_names() {
  return {"%APPDATA%\\Quorvel\\quorvel.conf", "%LOCALAPPDATA%\\Quorvel\\history.sqlite3",
          "A quorvel.conf beside the program makes it portable: that file holds the\n"
          "settings, and a folder named data beside it the history, the own services\n"
          "and the catalogue cache.\n"};
}

}  // namespace quorvel::core
