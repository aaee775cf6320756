/*
 * Exercises folder and file access on Windows against real files in a temporary folder. Reads go
 * through read_folder_file and read_file_inside, which answer with a read flag, the bytes and an
 * error; writing, renaming, removing and locking go through an open OpenFolder. Each test makes
 * its own TempFolder, so no test leans on files another one left. Tests that need a symbolic link
 * skip themselves when none can be made.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "catalogue/folder_file.h"
#include "catalogue/open_folder.h"
#include "support/temp_folder.h"

namespace quorvel::catalogue {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::TempFolder;
using quorvel::testing::write_file;

// Wine answers CreateSymbolicLinkW with success and makes nothing.
bool made_link(const fs::path& link, const fs::path& target, DWORD flags) {
  // The attributes asked for are the link's own, so this shows that the link exists and not that
  // its target does.
  return CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) &&
         GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(OpenFolderOnWindows, ReadsOnlyRegularFilesWithinTheirSize) {
  TempFolder root;
  write_file(root.path() / "plain.json", "{}");
  // One byte over the limit of 100 passed below, so the size alone gets it refused.
  write_file(root.path() / "huge.json", std::string(101, ' '));
  fs::create_directory(root.path() / "folder.json");
  const struct {
    const char* name;
    bool read;
    std::string error;
  } cases[] = {
      {"plain.json", true, ""},
      {"huge.json", false, "file too large"},
      {"folder.json", false, "not a regular file"},
      {"missing.json", false, "*"},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.name);
    const FolderFile file = read_folder_file(root.path(), expected.name, 100);
    EXPECT_EQ(file.read, expected.read) << file.error;
    // An asterisk marks a refusal whose wording is not pinned down; only the read flag counts
    // there.
    if (expected.error != "*") {
      EXPECT_EQ(file.error, expected.error);
    }
  }
  EXPECT_EQ(read_folder_file(root.path(), "plain.json").bytes, "{}");
}

// A link swapped in at the last part after the caller resolved the path is
// not followed out of the folder.
TEST(OpenFolderOnWindows, ALinkAtTheLastPartIsNotFollowed) {
  TempFolder root;
  write_file(root.path() / "outside.json", "secret");
  fs::create_directory(root.path() / "folder");
  const fs::path link = root.path() / "folder" / "link.json";
  if (!made_link(link, root.path() / "outside.json", 0))
    GTEST_SKIP() << "no link made: no privilege for it, or Wine, which makes none";
  // Only the folder is resolved. Resolving the link too would give the path of outside.json, and
  // no link would be left to refuse.
  const fs::path folder = fs::canonical(root.path() / "folder");
  const FolderFile file = read_file_inside(folder / "link.json", folder, 100);
  EXPECT_FALSE(file.read);
  EXPECT_TRUE(file.bytes.empty());
}

TEST(OpenFolderOnWindows, NewFilesRenamesAndLocks) {
  TempFolder root;
  const fs::path path = root.path() / "made";
  // Nothing is at this path yet, so being open afterwards means that the folder was made.
  OpenFolder folder(path, FolderLink::refused, true);
  ASSERT_TRUE(folder.is_open()) << folder.error();
  std::string error;
  EXPECT_EQ(folder.write_new("a", "first", NewFileAccess::owner_only, error), OpenFolder::Written::written);
  EXPECT_EQ(folder.write_new("a", "again", NewFileAccess::owner_only, error), OpenFolder::Written::exists);
  EXPECT_EQ(folder.write_new("b", "second", NewFileAccess::shared, error), OpenFolder::Written::written);
  // The new file takes the old one's place.
  EXPECT_TRUE(folder.rename("b", "a", error)) << error;
  EXPECT_EQ(read_folder_file(path, "a").bytes, "second");
  EXPECT_FALSE(fs::exists(path / "b"));
  EXPECT_TRUE(folder.remove("a", error)) << error;
  EXPECT_FALSE(folder.remove("a", error));
  EXPECT_FALSE(error.empty());
  // While it is held, the folder cannot be moved away and another put in its place.
  EXPECT_FALSE(MoveFileExW(path.c_str(), (root.path() / "moved").c_str(), 0));

  EXPECT_TRUE(folder.lock("lock"));
  // The first OpenFolder still holds the lock, and a second one must be refused it even within the
  // same process.
  OpenFolder second(path, FolderLink::followed, false);
  EXPECT_FALSE(second.lock("lock")) << "two holders of one lock";
}

TEST(OpenFolderOnWindows, AFolderThatIsALinkIsRefusedWhenAsked) {
  TempFolder root;
  fs::create_directory(root.path() / "real");
  const fs::path link = root.path() / "link";
  if (!made_link(link, root.path() / "real", SYMBOLIC_LINK_FLAG_DIRECTORY))
    GTEST_SKIP() << "no link made: no privilege for it, or Wine, which makes none";
  EXPECT_FALSE(OpenFolder(link, FolderLink::refused, false).is_open());
  EXPECT_TRUE(OpenFolder(link, FolderLink::followed, false).is_open());
}

}  // namespace
}  // namespace quorvel::catalogue
