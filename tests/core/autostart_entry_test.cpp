#include "core/autostart_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/temp_folder.h"

namespace quorvel::core {
namespace {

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
  EXPECT_EQ(set_autostart(false, ""), "");  // already gone
  old ? ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

TEST(AutostartEntry, ExecQuotesWhatAShellWouldRead) {
  const std::string text = autostart_entry_text("/a/$HOME`x`\"q\\");
  EXPECT_NE(text.find("Exec=\"/a/\\\\$HOME\\\\`x\\\\`\\\\\"q\\\\\\\\\" --background\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace quorvel::core
