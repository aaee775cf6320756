/*
 * Checks that settings can be changed without disturbing the rest of a file the user may edit by
 * hand. rewrite_settings works on text alone, so a table covers its line handling; write_settings
 * applies the same kind of changes to a real path, and the result is read back with read_settings.
 * Both report trouble as a string that is empty on success. The file tests also cover what must
 * survive a write: a symbolic link, the file's mode, and files the user has no right to change.
 */
#include "core/settings_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/settings.h"
#include "support/temp_folder.h"

namespace quorvel::core {
namespace {

// Binary mode keeps CR and LF as they are. A file that can't be opened reads as empty text, so
// callers compare with text that isn't empty.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A change without a value removes every line of its key; a change with one rewrites the last line
// of the key or adds a new line.
TEST(SettingsWriter, ChangesOnlyTheLinesOfTheKeysItWrites) {
  struct Case {
    const char* what;
    std::string before;
    std::vector<SettingChange> changes;
    std::string after;
  };
  // A key added after [other] would be ignored on reading, so a second [quorvel] header goes
  // before it. Line ends follow the first break found: "a=1\r\nb=2\rc=3\nd=4" starts with CRLF, so
  // all four lines end that way, the last one included. Spaces at the ends of a value are quoted,
  // as reading would otherwise trim them.
  const Case cases[] = {
      {"an empty file", "", {{"tray", "on"}}, "tray=on\n"},
      {"comments and other keys stay",
       "# mine\n; proxy for work\nproxy=h:1\n\ncopy_on_success=yes  \n",
       {{"proxy", "h:2"}},
       "# mine\n; proxy for work\nproxy=h:2\n\ncopy_on_success=yes  \n"},
      {"the last of repeated lines is the one read, so it changes",
       "Tray = off\ntray=off\n",
       {{"tray", "on"}},
       "Tray = off\ntray=on\n"},
      {"a key taken out goes with all its lines",
       "a=1\nproxy=h:1\nb\nproxy=h:2\n",
       {{"proxy", {}}},
       "a=1\nb\n"},
      {"a new key after the keys the program reads, not in another section",
       "[quorvel]\nproxy=h:1\n[other]\ntray=x\n",
       {{"tray", "on"}},
       "[quorvel]\nproxy=h:1\n[other]\ntray=x\n[quorvel]\ntray=on\n"},
      {"a key in the [quorvel] section",
       "x=1\n[QUORVEL]\ntray=off\n",
       {{"tray", "on"}},
       "x=1\n[QUORVEL]\ntray=on\n"},
      {"CRLF lines and a byte-order mark stay",
       "\xEF\xBB\xBF# c\r\ntray=off\r\n",
       {{"tray", "on"}, {"autostart", "on"}},
       "\xEF\xBB\xBF# c\r\ntray=on\r\nautostart=on\r\n"},
      {"CR lines stay, every one of them",
       "catalogue=/old\rverify=off\r",
       {{"tray", "on"}},
       "catalogue=/old\rverify=off\rtray=on\r"},
      {"mixed line ends take the first one's",
       "a=1\r\nb=2\rc=3\nd=4",
       {{"b", "5"}},
       "a=1\r\nb=5\r\nc=3\r\nd=4\r\n"},
      {"a last line without a break", "proxy=h:1", {{"tray", "on"}}, "proxy=h:1\ntray=on\n"},
      {"spaces at the ends are quoted", "", {{"default_service", " a b "}}, "default_service=\" a b \"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsRewrite rewrite = rewrite_settings(c.before, c.changes);
    EXPECT_EQ(rewrite.error, "");
    EXPECT_EQ(rewrite.text, c.after);
  }
  // Written out, this value would become a second line and switch history off, so a line break in
  // a value is an error.
  EXPECT_NE(rewrite_settings("", {{"proxy", "h:1\nhistory=off"}}).error, "");
}

TEST(SettingsWriter, AFileWrittenReadsBackWithItsCommentsAndMode) {
  const testing::TempFolder folder;
  const auto real = folder.path() / "dotfiles" / "quorvel.conf";
  testing::write_file(real, "# keep me\nproxy=h:1\n");
  ::chmod(real.c_str(), 0600);
  // The settings path is a link into another folder, as with configuration kept in a dotfiles
  // folder.
  const auto link = folder.path() / "config" / "quorvel" / "quorvel.conf";
  std::filesystem::create_directories(link.parent_path());
  std::filesystem::create_symlink(real, link);

  // An empty shortcut is a value and not a removal: it is written as "shortcut=" and reads back as
  // "", not as the default.
  ASSERT_EQ(write_settings(link, {{"default_service", "is.gd"}, {"shortcut", ""}, {"tray", "on"}}), "");
  // A rename onto the link's own path would replace the link with a plain file and leave the real
  // one unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(real), "# keep me\nproxy=h:1\ndefault_service=is.gd\nshortcut=\ntray=on\n");
  struct stat mode {};
  ASSERT_EQ(::stat(real.c_str(), &mode), 0);
  // The mask drops the file-type bits that st_mode also holds.
  EXPECT_EQ(mode.st_mode & 0777, 0600u);
  const SettingsRead read = read_settings(link);
  EXPECT_THAT(read.warnings, ::testing::IsEmpty());
  EXPECT_EQ(read.settings.default_service, "is.gd");
  EXPECT_EQ(read.settings.shortcut, "");
  EXPECT_TRUE(read.settings.tray);
  EXPECT_FALSE(read.settings.autostart);

  // Neither "new" nor "new/quorvel" exists, so the writer has to create the folders too.
  const auto fresh = folder.path() / "new" / "quorvel" / "quorvel.conf";
  ASSERT_EQ(write_settings(fresh, {{"autostart", "on"}}), "");
  EXPECT_TRUE(read_settings(fresh).settings.autostart);
  // A folder in its place is left alone.
  EXPECT_NE(write_settings(folder.path() / "dotfiles", {{"tray", "on"}}), "");
}

// Renaming a new file over these would make them writable or the user's own.
TEST(SettingsWriter, AFileTheUserMayNotChangeIsLeftAsItIs) {
  const testing::TempFolder folder;
  const auto file = folder.path() / "quorvel.conf";
  testing::write_file(file, "tray=off\n");
  ::chmod(file.c_str(), 0444);
  // Root may write to a 0444 file anyway, so for this to hold under root as well, the refusal has
  // to rest on the mode bits and not on a trial of access.
  EXPECT_EQ(write_settings(file, {{"tray", "on"}}),
            "settings file " + file.string() + " is read-only; left as it is");
  EXPECT_EQ(read_file(file), "tray=off\n");
  struct stat mode {};
  ASSERT_EQ(::stat(file.c_str(), &mode), 0);
  EXPECT_EQ(mode.st_mode & 0777, 0444u);

  const auto loop = folder.path() / "loop.conf";
  // The link points to itself, so following it can never reach a file.
  std::filesystem::create_symlink(loop, loop);
  EXPECT_THAT(write_settings(loop, {{"tray", "on"}}),
              ::testing::StartsWith("settings file " + loop.string() +
                                    " is a symbolic link that cannot be followed"));

  // Only root can hand a file to another user.
  const auto theirs = folder.path() / "theirs.conf";
  testing::write_file(theirs, "tray=off\n");
  // Without root the test ends here and is reported as skipped, though the checks above have
  // already run.
  if (::chown(theirs.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a file to another user";
  EXPECT_EQ(write_settings(theirs, {{"tray", "on"}}),
            "settings file " + theirs.string() + " belongs to another user; left as it is");
  ASSERT_EQ(::stat(theirs.c_str(), &mode), 0);
  EXPECT_EQ(mode.st_uid, 65534u);
  EXPECT_EQ(read_file(theirs), "tray=off\n");
}

// No default service is an empty optional, distinct from one that was set to an empty name.
TEST(SettingsWriter, DesktopKeysHaveTheirDefaults) {
  const Settings defaults;
  EXPECT_EQ(defaults.shortcut, "Ctrl+Alt+S");
  EXPECT_FALSE(defaults.tray);
  EXPECT_FALSE(defaults.autostart);
  EXPECT_EQ(defaults.default_service, std::nullopt);
}

}  // namespace
}  // namespace quorvel::core
