/*
 * Replaces the settings file by writing a temporary file beside it and renaming that over the old
 * one, so a failed write leaves the old settings whole. Both functions return an empty string when
 * there is nothing to object to.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "core/settings_file.h"

namespace quorvel::core {

std::string settings_file_refusal(const std::filesystem::path& file) {
  struct stat old {};
  if (::stat(file.c_str(), &old) != 0) return {};
  if (old.st_uid != ::geteuid())
    return "settings file " + file.string() + " belongs to another user; left as it is";
  if ((old.st_mode & S_IWUSR) == 0) return "settings file " + file.string() + " is read-only; left as it is";
  return {};
}

std::string replace_settings_file(const std::filesystem::path& file, std::string_view text) {
  std::error_code code;
  std::filesystem::create_directories(file.parent_path(), code);
  // In the same folder, because rename cannot cross file systems. mkstemp writes the chosen name
  // over the X's.
  std::string temporary = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return "cannot write in " + file.parent_path().string();
  // mkstemp creates the file for its owner alone; the old file's mode is carried over, or 0644 set
  // for a new one.
  struct stat old {};
  ::fchmod(fd, ::stat(file.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644);
  bool written = true;
  for (std::string_view rest = text; written && !rest.empty();) {
    const ssize_t got = ::write(fd, rest.data(), rest.size());
    written = got > 0;
    if (written) rest.remove_prefix(static_cast<std::size_t>(got));
  }
  // The call stands before written, so fsync and close run even after a failed write and the
  // descriptor is not leaked.
  written = ::fsync(fd) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return "cannot write settings file " + file.string();
  }
  return {};
}

}  // namespace quorvel::core
