// Reading one file of a local catalogue folder without ever leaving it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel::catalogue {

// Larger files are refused rather than read into memory.
inline constexpr std::size_t max_folder_file_size = 16u << 20;

struct FolderFile {
  bool read = false;
  std::string bytes;
  std::string error;  // ASCII, when not read
};

// Reads folder/relative whole. Refused: a relative path that is absolute or
// has a ".." part, a path whose links lead outside the folder, anything but a
// regular file, and a file over max_size. Never blocks on a FIFO or device.
FolderFile read_folder_file(const std::filesystem::path& folder, std::string_view relative,
                            std::size_t max_size = max_folder_file_size);

}  // namespace quorvel::catalogue
