#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "catalogue/open_folder.h"

namespace quorvel::catalogue {
namespace {

namespace fs = std::filesystem;

class Handle final {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { reset(INVALID_HANDLE_VALUE); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  void reset(HANDLE handle) {
    if (valid()) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

std::string system_error_text(DWORD code = GetLastError()) {
  return std::system_category().message(static_cast<int>(code));
}

// Names inside the folder are UTF-8; a path made from a narrow string would
// be read in the ANSI code page.
fs::path utf8_path(std::string_view name) { return fs::path(std::u8string(name.begin(), name.end())); }

std::string shown(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool is_link(const BY_HANDLE_FILE_INFORMATION& information) {
  return (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Where the open handle really lies, without the \\?\ in front; empty when unknown.
fs::path opened_path(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0) return {};
    if (size < path.size()) {
      path.resize(size);
      break;
    }
    path.resize(size);
  }
  if (path.starts_with(L"\\\\?\\UNC\\")) return fs::path(L"\\\\" + path.substr(8));
  if (path.starts_with(L"\\\\?\\")) return fs::path(path.substr(4));
  return fs::path(path);
}

// Open for reading what lies there, a link itself rather than what it leads to.
HANDLE open_entry(const fs::path& path, DWORD flags) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr);
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

std::string read_all(HANDLE file, std::size_t size, std::string& error) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!ReadFile(file, bytes.data() + done, wanted, &got, nullptr)) {
      error = system_error_text();
      return {};
    }
    if (got == 0) break;  // shrank while being read: keep what is there
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

FolderFile refused(std::string error) { return {false, {}, std::move(error)}; }

}  // namespace

struct OpenFolder::Handles {
  Handle folder;
  Handle lock;
};

OpenFolder::OpenFolder(const fs::path& folder, FolderLink link, bool create)
    : path_(folder), handles_(std::make_unique<Handles>()) {
  if (create) {
    std::error_code ignored;
    fs::create_directories(folder.parent_path(), ignored);
    // The folders under the user's profile are the user's alone; a new one inherits that.
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      error_ = "cannot create " + shown(folder) + ": " + system_error_text();
      return;
    }
  }
  // Shared for reading and writing but not for deleting: while it is held,
  // the folder cannot be renamed away or replaced by another under its name.
  Handle opened(CreateFileW(
      folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (link == FolderLink::refused ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
      nullptr));
  if (!opened.valid()) {
    error_ = "cannot open " + shown(folder) + ": " + system_error_text();
    return;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(opened.get(), &information)) {
    error_ = "cannot open " + shown(folder) + ": " + system_error_text();
    return;
  }
  if (link == FolderLink::refused && is_link(information)) {
    error_ = "cannot open " + shown(folder) + ": it is a link";
    return;
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error_ = "cannot open " + shown(folder) + ": not a folder";
    return;
  }
  handles_->folder.reset(opened.release());
}

OpenFolder::~OpenFolder() = default;

bool OpenFolder::is_open() const { return handles_->folder.valid(); }

OpenFolder::Written OpenFolder::write_new(std::string_view name, std::string_view bytes, NewFileAccess,
                                          std::string& error) {
  // Who else may read it follows from the folder: the user's own profile, or
  // a folder the user chose to share.
  const fs::path file = path_ / utf8_path(name);
  Handle created(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!created.valid()) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return Written::exists;
    error = system_error_text(code);
    return Written::not_created;
  }
  if (write_all(created.get(), bytes) && FlushFileBuffers(created.get())) return Written::written;
  error = system_error_text();
  created.reset(INVALID_HANDLE_VALUE);
  DeleteFileW(file.c_str());
  return Written::not_written;
}

bool OpenFolder::rename(std::string_view from, std::string_view to, std::string& error) {
  const fs::path source = path_ / utf8_path(from);
  const fs::path target = path_ / utf8_path(to);
  // One step on the same volume; written through, so the new name is on the disk when it returns.
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  error = system_error_text();
  return false;
}

bool OpenFolder::remove(std::string_view name, std::string& error) {
  if (DeleteFileW((path_ / utf8_path(name)).c_str())) return true;
  error = system_error_text();
  return false;
}

// A folder's entries cannot be flushed on Windows; each rename was written through.
bool OpenFolder::sync() { return is_open(); }

bool OpenFolder::lock(std::string_view name) {
  const fs::path file = path_ / utf8_path(name);
  handles_->lock.reset(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handles_->lock.valid()) return false;
  OVERLAPPED whole{};
  return LockFileEx(handles_->lock.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &whole);
}

FolderFile read_file_inside(const fs::path& path, const fs::path& root, std::size_t max_size) {
  // Folders open too, to be refused below by what they are.
  const Handle file(open_entry(path, FILE_FLAG_BACKUP_SEMANTICS));
  if (!file.valid()) return refused(system_error_text());
  // Both places as the system names them, so that letter case and short names compare equal.
  const Handle root_folder(open_entry(root, FILE_FLAG_BACKUP_SEMANTICS));
  const fs::path opened = opened_path(file.get());
  const fs::path opened_root = root_folder.valid() ? opened_path(root_folder.get()) : fs::path();
  if (opened.empty() || opened_root.empty() || !is_inside(opened, opened_root))
    return refused("the name leads outside the folder");

  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file.get(), &information)) return refused(system_error_text());
  // The last part was resolved by the caller, so a link there now was swapped in since.
  if (GetFileType(file.get()) != FILE_TYPE_DISK || is_link(information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return refused("not a regular file");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return refused(system_error_text());
  if (static_cast<std::uintmax_t>(size.QuadPart) > max_size) return refused("file too large");

  std::string read_error;
  std::string bytes = read_all(file.get(), static_cast<std::size_t>(size.QuadPart), read_error);
  if (!read_error.empty()) return refused(read_error);
  return {true, std::move(bytes), {}};
}

std::string process_id_text() { return std::to_string(GetCurrentProcessId()); }

}  // namespace quorvel::catalogue
