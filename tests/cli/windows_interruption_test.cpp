#include <gtest/gtest.h>
#include <windows.h>

#include "cli/interruption.h"
#include "core/descriptor_io.h"

namespace quorvel::cli {
namespace {

// Ctrl+C reaches the run as SIGINT does on Linux: it is told as interrupted
// with status 130, and a wait for input ends.
TEST(InterruptionOnWindows, CtrlCEndsTheRunAsSigintDoes) {
  // A console of the test's own, so that Ctrl+C reaches no other program.
  FreeConsole();
  if (!AllocConsole()) GTEST_SKIP() << "no console could be made (Wine without a display makes none)";
  watch_for_interruption();
  ASSERT_FALSE(interrupted());
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  char byte = 0;
  // Returns once the handler has written to the wake pipe.
  EXPECT_EQ(core::read_some(interruption_descriptor(), &byte, 1), 1);
  EXPECT_TRUE(interrupted());
  EXPECT_EQ(interruption_exit_status(), 130);
}

}  // namespace
}  // namespace quorvel::cli
