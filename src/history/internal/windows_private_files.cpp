/*
 * Makes the history's folder and file on Windows, where access is set by a security descriptor
 * instead of a mode. OwnerOnly builds that descriptor from the running user's SID and
 * make_private_folder hands it to the new folder; the file is created without one and takes its
 * access from the folder. Links are opened as themselves, and each check is made on the open
 * handle rather than on the name.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <string>
#include <system_error>

#include "private_files.h"

namespace quorvel::history::internal {
namespace {

namespace fs = std::filesystem;

// The default argument is evaluated at each call, so it picks up the calling thread's last error
// at that point.
std::string system_error_text(DWORD code = GetLastError()) {
  return std::system_category().message(static_cast<int>(code));
}

// The running user's SID as SDDL writes it; empty when it cannot be had.
std::wstring user_sid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  // This first call has no buffer and is expected to fail; it is made for the size it leaves
  // behind. The structure and the SID it points to both lie in the buffer, which must therefore
  // outlive the conversion.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  LPWSTR text = nullptr;
  const bool found = GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
                     ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text);
  CloseHandle(token);
  std::wstring sid = found ? text : L"";
  // The text was allocated by the conversion and has been copied into sid. LocalFree accepts null,
  // so the failed case needs no check.
  LocalFree(text);
  return sid;
}

// Full access for the user and the system, inherited by what is made inside;
// nothing from the folders above.
class OwnerOnly final {
 public:
  OwnerOnly() {
    const std::wstring sid = user_sid();
    if (sid.empty()) return;
    // D:P starts an access list that takes nothing from the parent. Each entry allows (A) full
    // file access (FA) and passes it on to files and folders inside (OICI); the first names the
    // user's SID, the second the local system (SY).
    const std::wstring sddl = L"D:P(A;OICI;FA;;;" + sid + L")(A;OICI;FA;;;SY)";
    ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor_,
                                                         nullptr);
    // If the conversion failed, descriptor_ is still null and get() returns no attributes at all.
    attributes_.lpSecurityDescriptor = descriptor_;
  }
  ~OwnerOnly() { LocalFree(descriptor_); }
  // A copy would hold the same descriptor and free it a second time.
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;
  // Nothing when no descriptor could be made: then the folder inherits the profile's, the user's too.
  SECURITY_ATTRIBUTES* get() { return descriptor_ ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

// The reparse attribute marks symbolic links and junctions, among others.
bool is_plain_file(const BY_HANDLE_FILE_INFORMATION& information) {
  return (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

std::string make_private_folder(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return {};
  fs::create_directories(folder.parent_path(), error);
  if (error) return "cannot create " + folder.parent_path().string() + ": " + error.message();
  OwnerOnly access;
  // The folder may have been made by another program since the check above; that counts as
  // success, and its access stays as that program set it.
  if (!CreateDirectoryW(folder.c_str(), access.get()) && GetLastError() != ERROR_ALREADY_EXISTS)
    return "cannot create " + folder.string() + ": " + system_error_text();
  return {};
}

// OPEN_ALWAYS creates a missing file and keeps the contents of an existing one.
std::string make_private_file(const fs::path& file) {
  // The link itself is opened, never what it leads to, so it can be refused.
  const HANDLE opened =
      CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return "cannot create " + file.string() + ": " + system_error_text();
  BY_HANDLE_FILE_INFORMATION information{};
  // A file whose information cannot be read is refused like a link.
  const bool plain = GetFileInformationByHandle(opened, &information) && is_plain_file(information);
  CloseHandle(opened);
  return plain ? std::string() : "cannot create " + file.string() + ": it is a link or a folder";
}

void restore_sidecar_access(const fs::path& file) {
  const DWORD database = GetFileAttributesW(file.c_str());
  // Nothing is done while the database itself is missing or read-only, since its side files should
  // not be more writable than it is.
  if (database == INVALID_FILE_ATTRIBUTES || (database & FILE_ATTRIBUTE_READONLY) != 0) return;
  for (const wchar_t* suffix : {L"-wal", L"-shm"}) {
    fs::path sidecar = file;
    sidecar += suffix;
    // Only the right to read and write attributes is asked for, because opening a read-only file
    // for writing would be refused.
    const HANDLE opened = CreateFileW(sidecar.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) continue;
    BY_HANDLE_FILE_INFORMATION information{};
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandle(opened, &information) && is_plain_file(information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        GetFileInformationByHandleEx(opened, FileBasicInfo, &basic, sizeof basic)) {
      basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
      SetFileInformationByHandle(opened, FileBasicInfo, &basic, sizeof basic);
    }
    CloseHandle(opened);
  }
}

}  // namespace quorvel::history::internal
