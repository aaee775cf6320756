// The window program's command line, checked before any window opens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace quorvel::core {
namespace {

struct ProgramRun {
  int status;
  std::string error_output;
};

ProgramRun run_window_program(const std::string& arguments) {
  // No settings file of the user's may add its warnings.
  const std::string command = "XDG_CONFIG_HOME=/nonexistent " + std::string(QUORVEL_WINDOW_PROGRAM) + " " +
                              arguments + " 2>&1 >/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[512];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Runs before any window: the display is never needed for these.
TEST(WindowCommandLine, ABadLocationEndsWithStatus2BeforeAnyWindow) {
  for (const char* arguments : {"--catalogue file:///tmp", "--catalogue /no/such/folder", "--catalogue 'a b'",
                                "--catalogue=ftp://x/", "--proxy socks5://p:1", "--catalogue", "--colour"}) {
    SCOPED_TRACE(arguments);
    const ProgramRun run = run_window_program(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.error_output, ::testing::StartsWith("quorvel: "));
    EXPECT_EQ(std::count(run.error_output.begin(), run.error_output.end(), '\n'), 1) << run.error_output;
  }
  const ProgramRun help = run_window_program("--help 2>&1");
  EXPECT_EQ(help.status, 0);
}

}  // namespace
}  // namespace quorvel::core
