#include <windows.h>

#include <algorithm>
#include <atomic>
#include <system_error>

#include "core/settings_file.h"

namespace quorvel::core {
namespace {

namespace fs = std::filesystem;

fs::path temporary_beside(const fs::path& file) {
  static std::atomic<unsigned> counter{0};
  fs::path temporary = file;
  temporary += "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
               std::to_string(counter++);
  return temporary;
}

// Writes, flushes and closes the file.
bool write_flushed(HANDLE file, std::string_view text) {
  bool written = true;
  while (written && !text.empty()) {
    DWORD got = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
    written = WriteFile(file, text.data(), size, &got, nullptr) && got > 0;
    if (written) text.remove_prefix(got);
  }
  written = FlushFileBuffers(file) && written;
  return CloseHandle(file) && written;
}

// ReplaceFileW keeps the old file's access rights and attributes on the new
// text; a file not there yet is simply renamed into place.
bool put_in_place(const fs::path& temporary, const fs::path& file) {
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
    return MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH);
  return ReplaceFileW(file.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                      nullptr);
}

}  // namespace

// Another user's file cannot be opened for writing by this one to begin with.
std::string settings_file_refusal(const fs::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return {};
  return "settings file " + file.string() + " is read-only; left as it is";
}

std::string replace_settings_file(const fs::path& file, std::string_view text) {
  std::error_code code;
  fs::create_directories(file.parent_path(), code);
  const fs::path temporary = temporary_beside(file);
  const HANDLE created = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (created == INVALID_HANDLE_VALUE) return "cannot write in " + file.parent_path().string();
  if (!write_flushed(created, text) || !put_in_place(temporary, file)) {
    DeleteFileW(temporary.c_str());
    return "cannot write settings file " + file.string();
  }
  return {};
}

}  // namespace quorvel::core
