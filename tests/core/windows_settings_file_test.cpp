/*
 * Checks on a real Windows file system how the settings file is replaced and when writing it is
 * refused. Each test works in its own temporary folder, calls replace_settings_file or
 * settings_file_refusal, and compares the returned text, which is empty on success. The helpers
 * then look at the disk itself: the exact bytes, the attributes and the number of entries left in
 * the folder.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "core/settings_file.h"
#include "support/temp_folder.h"

namespace quorvel::core {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::TempFolder;
using quorvel::testing::write_file;

std::string read_back(const fs::path& file) {
  // Binary mode, or the stream would turn CR LF back into a line feed and hide the very change the
  // first test looks for.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the file itself is left: a temporary file never stays beside it.
std::size_t entries_in(const fs::path& folder) {
  // Counts subfolders as well as files, but does not go into them.
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Wine's ntdll exports this function and Windows' own does not.
bool under_wine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

TEST(SettingsFileOnWindows, MadeWithItsFolderAndWrittenAsItStands) {
  TempFolder root;
  const fs::path file = root.path() / "Quorvel" / "quorvel.conf";
  EXPECT_EQ(replace_settings_file(file, "a=1\nb=2\n"), "");
  EXPECT_EQ(read_back(file), "a=1\nb=2\n") << "no line feed may become CR LF";
  EXPECT_EQ(entries_in(file.parent_path()), 1u);
}

TEST(SettingsFileOnWindows, ReplacedInPlaceKeepingItsAttributes) {
  TempFolder root;
  const fs::path file = root.path() / "quorvel.conf";
  write_file(file, "old=1\n");
  // A hidden file shows whether the replacement carries attributes over, as a newly made file
  // would not be hidden.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(replace_settings_file(file, "new=2\n"), "");
  EXPECT_EQ(read_back(file), "new=2\n");
  // Wine's ReplaceFileW drops the replaced file's attributes; Windows keeps them.
  if (!under_wine()) EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(entries_in(root.path()), 1u);
}

// A new file in its place would drop the mode: the user's read-only file is left alone.
TEST(SettingsFileOnWindows, AReadOnlyFileIsLeftAsItIs) {
  TempFolder root;
  const fs::path file = root.path() / "quorvel.conf";
  EXPECT_EQ(settings_file_refusal(file), "") << "a file not there yet";
  write_file(file, "a=1\n");
  EXPECT_EQ(settings_file_refusal(file), "");
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(settings_file_refusal(file), "settings file " + file.string() + " is read-only; left as it is");
  // The mark is taken off again because Windows can refuse to delete a read-only file when the
  // folder is cleaned up.
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SettingsFileOnWindows, AFolderThatCannotBeMadeIsTold) {
  TempFolder root;
  // A plain file holds the name the parent folder would need, so the folder cannot be made
  // whatever the user's rights.
  write_file(root.path() / "plain", "a file where the folder should be");
  const fs::path file = root.path() / "plain" / "quorvel.conf";
  EXPECT_EQ(replace_settings_file(file, "x=1\n"), "cannot write in " + file.parent_path().string());
  EXPECT_EQ(entries_in(root.path()), 1u);
}

}  // namespace
}  // namespace quorvel::core
