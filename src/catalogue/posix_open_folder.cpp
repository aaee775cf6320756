/*
 * Implements OpenFolder and confined file reading with POSIX calls. The constructor opens the
 * folder once; later writes, renames and removals name files relative to that descriptor, so they
 * stay in the same folder even if its path is moved or replaced. The constructor leaves its
 * failure in the object, so callers must ask is_open before using it. read_file_inside works on a
 * path instead: it opens the file first and then judges what it has opened.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "catalogue/open_folder.h"

namespace quorvel::catalogue {
namespace {

namespace fs = std::filesystem;

// Owns one descriptor, with -1 for none; a copy would close the same number twice.
class Descriptor final {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::string system_error_text() { return std::strerror(errno); }

// write may take fewer bytes than asked: if it takes 4 of 10, the loop goes on with the other 6.
// An interrupted call is repeated.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Where the open descriptor really lies; empty when /proc cannot say.
fs::path opened_path(int fd) {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
  return error ? fs::path() : path;
}

// Reads at most size bytes, so a file that grows meanwhile is cut there. The caller tells failure
// by error, since an empty file also gives an empty result.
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

FolderFile refused(std::string error) { return {false, {}, std::move(error)}; }

}  // namespace

// The lock descriptor is kept here because closing it would release the lock.
struct OpenFolder::Handles {
  Descriptor folder;
  Descriptor lock;
};

OpenFolder::OpenFolder(const fs::path& folder, FolderLink link, bool create)
    : path_(folder), handles_(std::make_unique<Handles>()) {
  if (create) {
    std::error_code ignored;
    // The error can be ignored: if the parent is still missing, mkdir fails and gives the reason.
    fs::create_directories(folder.parent_path(), ignored);
    // Any existing name is accepted here; if it is not a folder, O_DIRECTORY makes the open below
    // fail.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      error_ = "cannot create " + folder.string() + ": " + system_error_text();
      return;
    }
  }
  const int no_link = link == FolderLink::refused ? O_NOFOLLOW : 0;
  handles_->folder.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | no_link | O_CLOEXEC));
  if (handles_->folder.get() < 0) error_ = "cannot open " + folder.string() + ": " + system_error_text();
}

OpenFolder::~OpenFolder() = default;

bool OpenFolder::is_open() const { return handles_->folder.get() >= 0; }

OpenFolder::Written OpenFolder::write_new(std::string_view name, std::string_view bytes, NewFileAccess access,
                                          std::string& error) {
  const mode_t mode = access == NewFileAccess::owner_only ? 0600 : 0644;
  const std::string file(name);
  Descriptor fd(::openat(handles_->folder.get(), file.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  // O_EXCL refuses a name in use, even by a link, and leaves what is there untouched. The caller
  // can then try another name.
  if (fd.get() < 0 && errno == EEXIST) return Written::exists;
  if (fd.get() < 0) {
    error = system_error_text();
    return Written::not_created;
  }
  // Flushed before success is reported, so a rename that follows does not put the final name on
  // data still missing from the disk.
  if (write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0) return Written::written;
  // Taken before unlinkat, which may change errno.
  error = system_error_text();
  ::unlinkat(handles_->folder.get(), file.c_str(), 0);
  return Written::not_written;
}

bool OpenFolder::rename(std::string_view from, std::string_view to, std::string& error) {
  const int folder = handles_->folder.get();
  if (::renameat(folder, std::string(from).c_str(), folder, std::string(to).c_str()) == 0) return true;
  error = system_error_text();
  return false;
}

bool OpenFolder::remove(std::string_view name, std::string& error) {
  if (::unlinkat(handles_->folder.get(), std::string(name).c_str(), 0) == 0) return true;
  error = system_error_text();
  return false;
}

// Flushes the folder's entries, so that renames and removals last through a crash; write_new has
// flushed the contents.
bool OpenFolder::sync() { return ::fsync(handles_->folder.get()) == 0; }

// Does not wait: the result is false when the lock is held elsewhere or the file cannot be opened.
// A lock gained lasts until this object is destroyed or lock is called again.
bool OpenFolder::lock(std::string_view name) {
  handles_->lock.reset(
      ::openat(handles_->folder.get(), std::string(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  return handles_->lock.get() >= 0 && ::flock(handles_->lock.get(), LOCK_EX | LOCK_NB) == 0;
}

FolderFile read_file_inside(const fs::path& path, const fs::path& root, std::size_t max_size) {
  // The last part was resolved by the caller, so a link there now was swapped in since.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return refused(std::strerror(errno));
  // Tests where the opened file lies, so a link higher up in the path that leads out of root is
  // noticed too.
  if (const fs::path opened = opened_path(fd.get()); !opened.empty() && !is_inside(opened, root))
    return refused("the name leads outside the folder");

  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return refused(std::strerror(errno));
  // O_NONBLOCK lets the open of a pipe return without waiting for a writer, so it can be refused
  // here.
  if (!S_ISREG(status.st_mode)) return refused("not a regular file");
  if (static_cast<std::uintmax_t>(status.st_size) > max_size) return refused("file too large");

  std::string read_error;
  std::string bytes = read_all(fd.get(), static_cast<std::size_t>(status.st_size), read_error);
  if (!read_error.empty()) return refused(read_error);
  return {true, std::move(bytes), {}};
}

std::string process_id_text() { return std::to_string(::getpid()); }

}  // namespace quorvel::catalogue
