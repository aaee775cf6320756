// Where Quorvel keeps its files on Windows, worked out from the program's
// folder and the user's two application-data folders.
#pragma once

#include <filesystem>

namespace quorvel::core {

struct WindowsPlaces {
  std::filesystem::path settings_file;
  std::filesystem::path own_services;
  std::filesystem::path history_file;
  std::filesystem::path catalogue_cache;
};

// roaming: %APPDATA%, local: %LOCALAPPDATA%. A quorvel.conf in program_folder
// makes the program portable: that file holds the settings and a "data"
// folder beside it everything else, so nothing is left on the computer. A
// place whose folder is unknown (empty) is empty.
WindowsPlaces windows_places(const std::filesystem::path& program_folder,
                             const std::filesystem::path& roaming, const std::filesystem::path& local);

}  // namespace quorvel::core
