#include "catalogue/folder_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "catalogue/file_descriptor.h"

namespace quorvel::catalogue {
namespace {

namespace fs = std::filesystem;

FolderFile refused(std::string error) { return {false, {}, std::move(error)}; }

bool has_parent_part(const fs::path& relative) {
  return std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
}

// Both paths canonical: compares whole parts, so /a/bc is not inside /a/b.
bool is_inside(const fs::path& path, const fs::path& folder) {
  auto [folder_end, path_part] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folder_end == folder.end() && path_part != path.end();
}

// Where the open descriptor really lies; empty when /proc cannot say.
fs::path opened_path(int fd) {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
  return error ? fs::path() : path;
}

std::string read_all(int fd, std::size_t size, std::string& error) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, bytes.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      return {};
    }
    if (got == 0) break;  // shrank while being read: keep what is there
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

FolderFile read_folder_file(const fs::path& folder, std::string_view relative_text, std::size_t max_size) {
  const fs::path relative(relative_text);
  if (relative_text.empty() || relative.is_absolute() || has_parent_part(relative))
    return refused("the name leaves the folder");

  std::error_code error;
  const fs::path root = fs::canonical(folder, error);
  if (error) return refused(error.message());
  const fs::path target = fs::weakly_canonical(root / relative, error);
  if (error) return refused(error.message());
  if (!is_inside(target, root)) return refused("the name leads outside the folder");

  // The last part was resolved above, so a link there now was swapped in since.
  FileDescriptor fd(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return refused(std::strerror(errno));
  if (const fs::path opened = opened_path(fd.get()); !opened.empty() && !is_inside(opened, root))
    return refused("the name leads outside the folder");

  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return refused(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return refused("not a regular file");
  if (static_cast<std::uintmax_t>(status.st_size) > max_size) return refused("file too large");

  std::string read_error;
  std::string bytes = read_all(fd.get(), static_cast<std::size_t>(status.st_size), read_error);
  if (!read_error.empty()) return refused(read_error);
  return {true, std::move(bytes), {}};
}

}  // namespace quorvel::catalogue
