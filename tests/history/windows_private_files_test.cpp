/*
 * Checks how private folders and files are made on Windows, and when a sidecar file loses its
 * read-only mark. Each test works in a temporary folder of its own, calls the function under test
 * and reads the result back from the file system. For the folder's access list, one helper turns
 * the list into text and another gives the current user's SID as text, so that one can be searched
 * for in the other. The functions that make things return an error text, and an empty one means
 * success.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>
#include <sddl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "internal/private_files.h"
#include "support/temp_folder.h"

namespace quorvel::history::internal {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::TempFolder;
using quorvel::testing::write_file;

// The folder's access list as SDDL writes it, and how many entries it holds.
std::pair<std::wstring, DWORD> access_of(const fs::path& folder) {
  // The list points into this descriptor and has no memory of its own. Freeing the descriptor ends
  // both, so the entry count has to be read before that.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL list = nullptr;
  if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            &list, nullptr, &descriptor) != ERROR_SUCCESS)
    return {};
  LPWSTR text = nullptr;
  ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                       &text, nullptr);
  // Copied out before the frees below. A conversion that gave no text becomes an empty string, and
  // a missing list counts as no entries.
  std::pair<std::wstring, DWORD> access{text ? text : L"", list ? list->AceCount : 0};
  LocalFree(text);
  LocalFree(descriptor);
  return access;
}

std::wstring user_sid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  // Windows puts the SID behind the TOKEN_USER structure in this same buffer, and User.Sid points
  // there. The buffer must therefore hold both and live until the SID has been turned into text;
  // the token can be closed sooner.
  char buffer[256];
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  CloseHandle(token);
  LPWSTR text = nullptr;
  ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text);
  std::wstring sid = text;
  LocalFree(text);
  return sid;
}

TEST(PrivateFilesOnWindows, AFolderMadeHereIsTheOwnersAlone) {
  TempFolder root;
  // Two levels below the root, neither made by the test, so the call has to make the parent as
  // well.
  const fs::path folder = root.path() / "Quorvel" / "history";
  EXPECT_EQ(make_private_folder(folder), "");
  EXPECT_TRUE(fs::is_directory(folder));
  // The user and the system, no one else, nothing inherited from the profile.
  const auto [access, entries] = access_of(folder);
  EXPECT_NE(access.find(user_sid()), std::wstring::npos);
  // With the user's own entry found above, a count of two leaves room for just one more; an
  // inherited entry would raise it.
  EXPECT_EQ(entries, 2u);
  EXPECT_EQ(make_private_folder(folder), "") << "a folder already there is left as it is";
}

TEST(PrivateFilesOnWindows, AFileIsMadeEmptyOrLeftAsItIs) {
  TempFolder root;
  EXPECT_EQ(make_private_file(root.path() / "new.sqlite"), "");
  EXPECT_EQ(fs::file_size(root.path() / "new.sqlite"), 0u);
  write_file(root.path() / "old.sqlite", "kept");
  EXPECT_EQ(make_private_file(root.path() / "old.sqlite"), "");
  // "kept" is four bytes long, so a file that was emptied or replaced would show here.
  EXPECT_EQ(fs::file_size(root.path() / "old.sqlite"), 4u);
  fs::create_directory(root.path() / "folder.sqlite");
  // A folder already has this name, so no file can be made and the error text must not be empty.
  EXPECT_NE(make_private_file(root.path() / "folder.sqlite"), "");
}

// A sidecar left read-only by a run that found the file so is made writable
// once the file is, and only then.
TEST(PrivateFilesOnWindows, ASidecarFollowsTheFilesAccess) {
  TempFolder root;
  const fs::path file = root.path() / "history.sqlite";
  const fs::path sidecar = root.path() / "history.sqlite-wal";
  write_file(file, "");
  write_file(sidecar, "");
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributesW(sidecar.c_str(), FILE_ATTRIBUTE_READONLY));
  restore_sidecar_access(file);
  EXPECT_NE(GetFileAttributesW(sidecar.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // FILE_ATTRIBUTE_NORMAL stands for no other attribute, so setting it clears the read-only mark
  // from the main file. The sidecar keeps its own mark until the next call.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  restore_sidecar_access(file);
  EXPECT_EQ(GetFileAttributesW(sidecar.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

}  // namespace
}  // namespace quorvel::history::internal
