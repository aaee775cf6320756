// Keeping a history file the program cannot read: it is moved aside, never
// overwritten, so the user can still rescue what is in it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace quorvel::history::internal {

struct MovedAside {
  std::filesystem::path to;  // empty when the move failed
  std::string error;
};

// file -> file.damaged-<UTC time>, with its write-ahead log beside it; the
// shared-memory index, which only mirrors the log, is removed.
MovedAside move_aside(const std::filesystem::path& file, std::chrono::system_clock::time_point now);

}  // namespace quorvel::history::internal
