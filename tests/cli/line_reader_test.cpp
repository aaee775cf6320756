#include "cli/line_reader.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/descriptor_io.h"
#include "test_pipe.h"

namespace quorvel::cli {
namespace {

TEST(LineReader, GivesEachLineAndALastOneWithoutItsFeed) {
  const TestPipe input = make_test_pipe();
  ASSERT_TRUE(write_to(input.write_end, "first\n\nthird\r\nlast"));
  close_descriptor(input.write_end);
  LineReader reader(input.read_end, -1);
  for (const char* expected : {"first", "", "third\r", "last"}) EXPECT_EQ(reader.next_line(), expected);
  EXPECT_EQ(reader.next_line(), std::nullopt);
  close_descriptor(input.read_end);
}

// An interruption reaches a reader waiting for input that never comes, as
// it does a reader that has not begun to wait yet.
TEST(LineReader, AWakeEndsAWaitForInput) {
  const TestPipe input = make_test_pipe();
  const TestPipe wake = make_test_pipe();
  ASSERT_TRUE(write_to(input.write_end, "kept\n"));
  LineReader reader(input.read_end, wake.read_end);
  EXPECT_EQ(reader.next_line(), "kept");
  std::optional<std::string> after_wake = "not woken";
  std::thread waiting([&] { after_wake = reader.next_line(); });
  ASSERT_TRUE(write_to(wake.write_end, "x"));
  core::end_woken_reads();
  waiting.join();
  EXPECT_EQ(after_wake, std::nullopt);
  for (const int descriptor : {input.read_end, input.write_end, wake.read_end, wake.write_end})
    close_descriptor(descriptor);
}

}  // namespace
}  // namespace quorvel::cli
