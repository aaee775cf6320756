/*
 * Makes the history's folder and file with POSIX modes that shut out other users, and gives
 * SQLite's side files back their write permission. The two make functions return an empty string
 * on success; the repair reports nothing and skips what it cannot open.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "private_files.h"

namespace quorvel::history::internal {

namespace fs = std::filesystem;

std::string make_private_folder(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return {};
  fs::create_directories(folder.parent_path(), error);
  if (error) return "cannot create " + folder.parent_path().string() + ": " + error.message();
  // EEXIST is accepted because another process may make the folder between the check above and
  // this call.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return "cannot create " + folder.string() + ": " + std::strerror(errno);
  return {};
}

std::string make_private_file(const fs::path& file) {
  // Without O_TRUNC or O_EXCL an existing file keeps its bytes, and the mode 0600 counts only when
  // the file is created.
  const int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) return "cannot create " + file.string() + ": " + std::strerror(errno);
  close(descriptor);
  return {};
}

void restore_sidecar_access(const fs::path& file) {
  struct stat database {};
  if (stat(file.c_str(), &database) != 0 || (database.st_mode & S_IWUSR) == 0) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path sidecar = file;
    sidecar += suffix;
    // Read access is enough, as fchmod asks for ownership, not for write permission. O_NONBLOCK
    // keeps a FIFO of this name from holding up the open.
    const int descriptor = open(sidecar.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) continue;
    struct stat found {};
    if (fstat(descriptor, &found) == 0 && S_ISREG(found.st_mode) && found.st_uid == geteuid() &&
        (found.st_mode & S_IWUSR) == 0)
      fchmod(descriptor, database.st_mode & 0666);
    close(descriptor);
  }
}

}  // namespace quorvel::history::internal
