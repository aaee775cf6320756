// The history's folder and files, made and kept for the user alone, on the
// system's own calls.
#pragma once

#include <filesystem>
#include <string>

namespace quorvel::history::internal {

// Only the folder made here is closed to others; a folder the user already
// has stays as it is. "" or why, in English.
std::string make_private_folder(const std::filesystem::path& folder);

// An empty file for the user alone; an existing one is left as it is, a link
// in its place is refused.
std::string make_private_file(const std::filesystem::path& file);

// A run that found the file itself read-only leaves the -wal and -shm SQLite
// made then with the file's mode of that time; once the file is writable again
// they must be too, or SQLite keeps the history read-only. Only regular files
// of our own are changed, and only to the file's own mode.
void restore_sidecar_access(const std::filesystem::path& file);

}  // namespace quorvel::history::internal
