/*
 * Tests the autostart entry from both sides: the exact text written, and what a launcher would
 * make of it. Cases that write a file first point XDG_CONFIG_HOME at a temporary folder, so the
 * user's own entry is not touched, and restore it afterwards. The quoting case writes an entry,
 * has desktop-file-validate judge it, then undoes the escapes with exec_program and expects the
 * original path back.
 */
#include "core/autostart_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "support/temp_folder.h"

namespace quorvel::core {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// XDG_CONFIG_HOME pointed at a folder of the test's own while it lives.
class ConfigHome {
 public:
  ConfigHome() {
    // The old value is copied before setenv, which may invalidate the pointer getenv gave. An
    // unset variable leaves saved_ empty, so the destructor can tell it from one set to an empty
    // string.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
  }
  ~ConfigHome() { saved_ ? ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME"); }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  testing::TempFolder folder_;
  std::optional<std::string> saved_;
};

// What desktop-file-validate says of the file, and whether it passed.
std::pair<bool, std::string> validated(const std::filesystem::path& file) {
  // The path sits in single quotes for the shell, so it must not hold one itself; 2>&1 brings the
  // tool's error output into the returned text.
  FILE* pipe = ::popen(("desktop-file-validate '" + file.string() + "' 2>&1").c_str(), "r");
  if (!pipe) return {false, "desktop-file-validate cannot be run"};
  std::string said;
  char buffer[512];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.append(buffer, got);
  // The output has been read to its end before pclose waits, so the tool cannot block on a full
  // pipe.
  return {::pclose(pipe) == 0, said};
}

// The program a launcher runs for the entry's Exec line, undone as the
// Desktop Entry rules say: the value's escapes, then the first quoted
// argument's, then %%.
std::string exec_program(const std::string& entry) {
  // The leading line feed ties the match to a line's start, so a TryExec line is not taken; 6 is
  // the length of "\nExec=".
  const std::size_t start = entry.find("\nExec=") + 6;
  const std::string value = entry.substr(start, entry.find('\n', start) - start);
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // First pass: a backslash gives way to the character after it, so \\$ in the file becomes \$.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    unescaped += value[i];
  }
  std::string program;
  // Second pass: starts after the opening quote and stops at the first bare one. An escaped quote
  // is stepped over inside the body and so does not end the argument.
  for (std::size_t i = 1; i < unescaped.size() && unescaped[i] != '"'; ++i) {
    // A % before anything but another is a field code, which the launcher replaces.
    if (unescaped[i] == '%' && unescaped[i + 1] != '%') return "field code %" + unescaped.substr(i + 1, 1);
    // Drops the first of each pair: \$ gives $, and 100%% gives 100%.
    if (unescaped[i] == '\\' || unescaped[i] == '%') ++i;
    program += unescaped[i];
  }
  return program;
}

TEST(AutostartEntry, WrittenWhenOnAndGoneWhenOff) {
  const testing::TempFolder folder;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
  const auto file = folder.path() / "autostart" / "io.github.quorvel.Quorvel.desktop";
  EXPECT_EQ(autostart_entry_file(), file);
  EXPECT_EQ(set_autostart(true, "/opt/my apps/quorvel"), "");
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("\nExec=\"/opt/my apps/quorvel\" --background\n"), std::string::npos) << text;
  EXPECT_EQ(set_autostart(false, ""), "");
  EXPECT_FALSE(std::filesystem::exists(file));
  // Switching off must also succeed when there is no file to remove.
  EXPECT_EQ(set_autostart(false, ""), "");  // already gone
  old ? ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

TEST(AutostartEntry, ExecQuotesWhatAShellWouldRead) {
  // Two layers of escaping add up: $ is quoted as \$ and then stored as \\$, while a single
  // backslash becomes two and then four.
  const std::string text = autostart_entry_text("/a/$HOME`x`\"q\\");
  EXPECT_NE(text.find("Exec=\"/a/\\\\$HOME\\\\`x\\\\`\\\\\"q\\\\\\\\\" --background\n"), std::string::npos)
      << text;
}

TEST(AutostartEntry, AnyFolderNameIsQuotedSoTheEntryValidatesAndRunsThatProgram) {
  if (std::system("desktop-file-validate --help >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no desktop-file-validate";
  const ConfigHome home;
  const auto file = home.path() / "autostart" / "io.github.quorvel.Quorvel.desktop";
  for (const std::string folder :
       {"/opt/100%", "/opt/dir%u", "/opt/my apps", "/opt/say \"hi\"", "/opt/$HOME", "/opt/back\\slash",
        "/opt/`id`", "/opt/it's", "/opt/例 子", "/opt/% \"$\\`'; |&<>~*?#()"}) {
    SCOPED_TRACE(folder);
    const std::string program = folder + "/quorvel";
    // Every round writes to the same file, so this also needs an existing entry to be replaced in
    // full.
    ASSERT_EQ(set_autostart(true, program), "");
    const std::string entry = read_file(file);
    const auto [valid, said] = validated(file);
    EXPECT_TRUE(valid) << said << entry;
    EXPECT_EQ(exec_program(entry), program) << entry;
  }
}

TEST(AutostartEntry, APathTheFileCannotHoldIsRefusedAndNothingWritten) {
  const ConfigHome home;
  const auto file = home.path() / "autostart" / "io.github.quorvel.Quorvel.desktop";
  // A line feed would end the value and let the rest pass as a second Exec line; the others hold
  // control characters or bytes that are not UTF-8.
  for (const std::string program : {"/opt/a\nExec=/tmp/evil\n/quorvel", "/opt/a\rb/quorvel",
                                    "/opt/tab\t/quorvel", "/opt/\x7f/quorvel", "/opt/\xff\xfe/quorvel"}) {
    SCOPED_TRACE(program);
    // Only the start of the message is fixed here, leaving the wording after it free.
    EXPECT_THAT(set_autostart(true, program),
                ::testing::StartsWith("autostart is not set up: the program's path"));
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

}  // namespace
}  // namespace quorvel::core
