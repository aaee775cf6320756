/*
 * Checks how the program's configuration is read and turned into choices. Settings text goes
 * through a temporary file into read_settings, which returns the values together with a warning
 * for what it ignored, so a bad line never costs the good ones. Further tests cover where the
 * files are looked for under the XDG variables, which texts count as a catalogue location, and how
 * command-line flags, settings and the built-in address are ranked. The folder test changes the
 * environment of the whole process, so it must not run alongside threads that read it.
 */
#include "core/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "catalogue/catalogue_location.h"
#include "core/catalogue_choice.h"
#include "core/data_paths.h"
#include "support/temp_folder.h"

namespace quorvel::core {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// One settings text and what reading it should give. An empty optional means the key stays unset,
// which differs from being set to an empty string.
struct SettingsCase {
  const char* what;
  std::string text;
  std::optional<std::string> catalogue;
  std::optional<std::string> proxy;
  bool copy_on_success;
  std::size_t warnings;
};

// The settings a file of this text gives.
SettingsRead read_settings_text(std::string_view text) {
  // The folder must live until read_settings has returned, which it does as the result is formed
  // before the local is destroyed.
  const testing::TempFolder folder;
  testing::write_file(folder.path() / "quorvel.conf", text);
  return read_settings(folder.path() / "quorvel.conf");
}

// The count is per ignored line. Under [other] the two keys give two warnings and the header
// itself gives none; "just words", "[unclosed" and "=x" give three.
TEST(Settings, ReadsKnownKeysAndWarnsOnceForEachLineItIgnores) {
  // The binary case passes its length, 7, because its first byte is a NUL, at which a plain C
  // string would end. The text with mixed breaks shows that CR, LF and CRLF each end a line and
  // that the last line needs no break.
  const SettingsCase cases[] = {
      {"empty", "", {}, {}, false, 0},
      {"every key", "catalogue=/srv/cat\nproxy=127.0.0.1:3128\ncopy_on_success=true\n", "/srv/cat",
       "127.0.0.1:3128", true, 0},
      {"spaces, CRLF, comments, quotes and a byte-order mark",
       "\xEF\xBB\xBF# mine\r\n; also a comment\r\n  Catalogue = \"/a b\" \r\n",
       "/a b",
       {},
       false,
       0},
      {"lines ended by a CR alone, or mixed", "catalogue=/old\rproxy=h:1\r\n\ncopy_on_success=on", "/old",
       "h:1", true, 0},
      {"the [quorvel] section counts, others do not",
       "[Quorvel]\nproxy=h:1\n[other]\nproxy=h:2\ncatalogue=x\n",
       {},
       "h:1",
       false,
       2},
      {"later lines win", "proxy=h:1\nproxy=h:2\n", {}, "h:2", false, 0},
      {"booleans in their usual spellings", "copy_on_success=Yes\n", {}, {}, true, 0},
      {"a value that is no boolean", "copy_on_success=maybe\n", {}, {}, false, 1},
      {"an unknown key", "colour=red\n", {}, {}, false, 1},
      {"lines that are no INI", "just words\n[unclosed\n=x\n", {}, {}, false, 3},
      {"binary garbage", std::string("\x00\x01\xFF=\x02\n\x7F", 7), {}, {}, false, 2},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsRead read = read_settings_text(c.text);
    EXPECT_EQ(read.settings.catalogue, c.catalogue);
    EXPECT_EQ(read.settings.proxy, c.proxy);
    EXPECT_EQ(read.settings.copy_on_success, c.copy_on_success);
    EXPECT_THAT(read.warnings, SizeIs(c.warnings)) << ::testing::PrintToString(read.warnings);
    // A warning may quote a key from the file, so line breaks and control bytes must not come
    // through: the binary case has \x01 in its key, and a raw one could upset a terminal or a log.
    for (const std::string& warning : read.warnings) {
      EXPECT_EQ(warning.find('\n'), std::string::npos);
      EXPECT_EQ(warning.find('\x01'), std::string::npos);
    }
  }
  // Lines are counted from 1.
  EXPECT_THAT(read_settings_text("x\ncolour=red").warnings,
              ElementsAre("settings line 1: not an INI line, ignored",
                          "settings line 2: unknown key \"colour\", ignored"));
}

// A value that is neither true nor false leaves the switch on and is reported, so a typing error
// can't silently turn off history or verification. With both off and on given, the later line
// decides.
TEST(Settings, SwitchesThatAreOnUnlessTurnedOff) {
  for (const auto& [key, flag] :
       {std::pair{"history", &Settings::history}, std::pair{"verify", &Settings::verify}}) {
    SCOPED_TRACE(key);
    // A std::string is needed because key is a char pointer, which can't be joined to a literal
    // with +.
    const std::string name = key;
    EXPECT_TRUE(read_settings_text("").settings.*flag);
    EXPECT_FALSE(read_settings_text(name + "=off\n").settings.*flag);
    EXPECT_TRUE(read_settings_text(name + "=off\n" + name + "=on\n").settings.*flag);
    const SettingsRead unclear = read_settings_text(name + "=later\n");
    EXPECT_TRUE(unclear.settings.*flag);
    EXPECT_THAT(unclear.warnings,
                ElementsAre("settings line 1: " + name + "=later is not true or false, ignored"));
  }
}

// Each of these keys sets its own switch and no other.
TEST(Settings, SwitchesThatAreOffUnlessTurnedOn) {
  const std::pair<const char*, bool Settings::*> switches[] = {
      {"copy_on_success", &Settings::copy_on_success},
      {"strip_tracking", &Settings::strip_tracking},
      {"tray", &Settings::tray},
      {"autostart", &Settings::autostart},
  };
  for (const auto& [key, flag] : switches) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(read_settings_text("").settings.*flag);
    const Settings on = read_settings_text(std::string(key) + "=on\n").settings;
    // With tray=on, for example, flag is &Settings::tray, so tray is expected to be true and the
    // other three false. This catches a key wired to the wrong member.
    for (const auto& [other, other_flag] : switches) EXPECT_EQ(on.*other_flag, other_flag == flag) << other;
    EXPECT_THAT(read_settings_text(std::string(key) + "=later\n").warnings, SizeIs(1));
  }
}

// The number of requests at once is 4 unless set and may go from 1 to 16, both ends included.
TEST(Settings, BatchRequestsAtOnceAndTrackingParameters) {
  EXPECT_EQ(read_settings_text("").settings.parallel, 4);
  EXPECT_FALSE(read_settings_text("").settings.strip_tracking);
  EXPECT_EQ(read_settings_text("parallel=16\n").settings.parallel, 16);
  EXPECT_TRUE(read_settings_text("strip_tracking=on\n").settings.strip_tracking);
  // Just outside either end, negative, followed by a letter, empty, and too large for a 32-bit
  // int. The first line sets 2, so the check shows that a bad later line keeps the earlier value
  // and does not go back to the default of 4.
  for (const char* bad : {"0", "17", "-1", "4x", "", "99999999999"}) {
    const SettingsRead read = read_settings_text("parallel=2\nparallel=" + std::string(bad) + "\n");
    EXPECT_EQ(read.settings.parallel, 2) << bad;
    EXPECT_THAT(read.warnings, ElementsAre("settings line 2: parallel=" + std::string(bad) +
                                           " is not a number from 1 to 16, ignored"));
  }
}

// A missing file is the normal state before anything is configured and so gives no warning, while
// something unreadable in its place does.
TEST(Settings, FileThatIsMissingOrNoFile) {
  testing::TempFolder folder;
  EXPECT_THAT(read_settings(folder.path() / "none.conf").warnings, IsEmpty());
  EXPECT_THAT(read_settings(folder.path()).warnings, ElementsAre(HasSubstr("not a regular file")));
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a reader
  // that opened it in the plain way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0644), 0);
  EXPECT_THAT(read_settings(folder.path() / "fifo").warnings, ElementsAre(HasSubstr("not a regular file")));
  // One byte over the limit: 1 << 20 is 1,048,576. The text is a single comment line, so its size
  // is the one thing to warn about.
  testing::write_file(folder.path() / "big.conf", std::string((1 << 20) + 1, '#'));
  EXPECT_THAT(read_settings(folder.path() / "big.conf").warnings,
              ElementsAre(HasSubstr("larger than 1 MiB")));
  testing::write_file(folder.path() / "quorvel.conf", "proxy=h:1\n");
  EXPECT_EQ(read_settings(folder.path() / "quorvel.conf").settings.proxy, "h:1");
}

// Each path is asked for after the variables have changed, so the functions must look at the
// environment on every call; a value kept from the first call would fail the later checks.
TEST(Settings, FoldersFollowTheXdgVariables) {
  const char* old_config = std::getenv("XDG_CONFIG_HOME");
  const char* old_home = std::getenv("HOME");
  // Copied before the first setenv, which may overwrite or free the text getenv pointed to.
  // Afterwards the old pointers are used just to tell whether the variable was set.
  const std::string saved_config = old_config ? old_config : "";
  const std::string saved_home = old_home ? old_home : "";
  ::setenv("HOME", "/home/u", 1);
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  ::setenv("XDG_CACHE_HOME", "/cache", 1);
  EXPECT_EQ(settings_file(), "/cfg/quorvel/quorvel.conf");
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(history_file(), "/data/quorvel/history.sqlite3");
  ::unsetenv("XDG_DATA_HOME");
  // Without XDG_DATA_HOME the path falls back to .local/share under HOME.
  EXPECT_EQ(history_file(), "/home/u/.local/share/quorvel/history.sqlite3");
  // With no flags and no settings the choice still has sources, which is the way to see the cache
  // folder here.
  EXPECT_EQ(choose_catalogue({}, {}, {}, {}).sources->cache_root, "/cache/quorvel/catalogue");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the variable's rules say
  ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(settings_file(), "/home/u/.config/quorvel/quorvel.conf");
  EXPECT_EQ(choose_catalogue({}, {}, {}, {}).sources->cache_root, "/home/u/.cache/quorvel/catalogue");
  // A variable that was not set is removed again, as an empty value is not the same as none.
  old_config ? ::setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  old_home ? ::setenv("HOME", saved_home.c_str(), 1) : ::unsetenv("HOME");
}

// Web addresses get a closing slash so that file names can be appended, and keep their letter
// case; folder paths are normalised, so path + "/./" gives path. Refused are other schemes, a
// missing host, user-info, a query, raw spaces, non-ASCII or control characters, and paths that
// don't lead to an existing folder.
TEST(CatalogueLocation, AnAddressOrAnExistingFolderAndNothingElse) {
  testing::TempFolder folder;
  const std::string path = folder.path().string();
  testing::write_file(folder.path() / "a file", "");
  // Written for the sake of its folder, whose name has a space and non-ASCII characters: fine in a
  // local path, though refused in a web address.
  testing::write_file(folder.path() / "名 录" / "PlugList.json", "");
  struct Case {
    std::string text;
    std::optional<catalogue::CatalogueLocation::Kind> kind;  // nothing: an error
    std::string place;
  };
  using Kind = catalogue::CatalogueLocation::Kind;
  const Case cases[] = {
      {"https://mirror.test/cat/", Kind::remote, "https://mirror.test/cat/"},
      {"http://127.0.0.1:8080/cat", Kind::remote, "http://127.0.0.1:8080/cat/"},
      {"HTTPS://Mirror.test", Kind::remote, "HTTPS://Mirror.test/"},
      {path, Kind::folder, path},
      {path + "/./", Kind::folder, path},
      {path + "/名 录", Kind::folder, path + "/名 录"},
      {"file://" + path, {}, ""},
      {"ftp://mirror.test/", {}, ""},
      {"https://", {}, ""},
      {"https://user@host/", {}, ""},
      {"https://mirror.test/a b/", {}, ""},
      {"https://mirror.test/名/", {}, ""},
      {"https://mirror.test/?x=1", {}, ""},
      {"https://mirror.test/\x1b[2J", {}, ""},
      {path + "/a file", {}, ""},
      {path + "/missing", {}, ""},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const catalogue::ParsedLocation parsed = catalogue::parse_catalogue_location(c.text);
    if (!c.kind) {
      EXPECT_FALSE(parsed.location.has_value());
      EXPECT_FALSE(parsed.error.empty());
      // The address with \x1b[2J would clear a terminal if the message repeated it raw.
      EXPECT_EQ(parsed.error.find('\x1b'), std::string::npos);
      continue;
    }
    // Stops the test on failure, as the next lines dereference the location.
    ASSERT_TRUE(parsed.location.has_value()) << parsed.error;
    EXPECT_EQ(parsed.location->kind, *c.kind);
    EXPECT_EQ(parsed.location->place, c.place);
  }
}

// Catalogue and proxy are ranked separately. A bad setting is dropped with a warning and the next
// choice is used; a bad flag, which the user has just typed, makes the whole choice fail.
TEST(CatalogueChoice, FlagWinsOverSettingWinsOverTheFixedLocation) {
  testing::TempFolder folder;
  const std::string path = folder.path().string();
  const std::string fixed(catalogue::catalogue_base_address);
  struct Case {
    const char* what;
    std::optional<std::string> catalogue_flag, proxy_flag, catalogue_setting, proxy_setting;
    std::string place, proxy;
    std::size_t warnings;
  };
  const Case cases[] = {
      {"nothing given", {}, {}, {}, {}, fixed, "", 0},
      {"settings", {}, {}, "https://s.test/", "http://p:1/", "https://s.test/", "p:1", 0},
      {"flags win", "https://f.test/", "f:2", "https://s.test/", "p:1", "https://f.test/", "f:2", 0},
      {"a folder flag", path, {}, "https://s.test/", {}, path, "", 0},
      {"a bad setting is ignored", {}, {}, "file:///x", "socks5://p:1", fixed, "", 2},
      {"a good flag hides a bad setting",
       "https://f.test/",
       {},
       "nowhere-at-all",
       {},
       "https://f.test/",
       "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CatalogueChoice choice =
        choose_catalogue(c.catalogue_flag, c.proxy_flag, c.catalogue_setting, c.proxy_setting);
    ASSERT_TRUE(choice.sources.has_value()) << choice.error;
    EXPECT_EQ(choice.sources->chosen.place, c.place);
    EXPECT_EQ(choice.sources->proxy, c.proxy);
    EXPECT_THAT(choice.warnings, SizeIs(c.warnings));
  }
  // Good settings stand behind every one of these flags, so the checks prove that a bad flag is
  // not quietly replaced by them. The first pair spells out its type because the loop takes the
  // list's element type from it.
  for (const auto& [catalogue_flag, proxy_flag] :
       {std::pair<std::optional<std::string>, std::optional<std::string>>{"file:///tmp", {}},
        {path + "/missing", {}},
        {{}, "socks5://p:1"},
        {{}, "p 1"}}) {
    const CatalogueChoice choice = choose_catalogue(catalogue_flag, proxy_flag, "https://s.test/", "p:1");
    EXPECT_FALSE(choice.sources.has_value());
    EXPECT_FALSE(choice.error.empty());
  }
}

}  // namespace
}  // namespace quorvel::core
