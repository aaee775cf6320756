/*
 * Picks one of two layouts, portable or per-user, by whether a quorvel.conf lies in the program's
 * folder. It only builds paths and creates nothing.
 */
#include "core/windows_places.h"

#include <system_error>

namespace quorvel::core {

namespace fs = std::filesystem;

WindowsPlaces windows_places(const fs::path& program_folder, const fs::path& roaming, const fs::path& local) {
  std::error_code error;
  const fs::path portable_settings = program_folder / "quorvel.conf";
  // Without the empty check, an unknown program folder would make this look for quorvel.conf in
  // the current directory.
  if (!program_folder.empty() && fs::is_regular_file(portable_settings, error)) {
    const fs::path data = program_folder / "data";
    return {portable_settings, data / "services", data / "history.sqlite3", data / "catalogue"};
  }
  // Each folder is tested separately, so a missing roaming folder still leaves the history and
  // cache usable.
  const fs::path settings = roaming.empty() ? fs::path() : roaming / "Quorvel";
  const fs::path own = local.empty() ? fs::path() : local / "Quorvel";
  return {settings.empty() ? settings : settings / "quorvel.conf",
          settings.empty() ? settings : settings / "services", own.empty() ? own : own / "history.sqlite3",
          own.empty() ? own : own / "catalogue"};
}

}  // namespace quorvel::core
