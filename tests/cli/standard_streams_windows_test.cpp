#include <gtest/gtest.h>

#include "cli/standard_streams.h"
#include "core/descriptor_io.h"
#include "test_pipe.h"

namespace quorvel::cli {
namespace {

// Bytes go to a pipe as they stand: no line feed becomes a carriage return
// and a line feed, as the runtime's text mode would make it.
TEST(StandardStreamsOnWindows, APipeGetsTheBytesAsTheyStand) {
  const TestPipe pipe = make_test_pipe();
  const TestPipe error_pipe = make_test_pipe();
  StandardError errors(error_pipe.write_end);
  StandardOutput output(errors, pipe.write_end);
  ASSERT_TRUE(output.write_line("\xE7\x9F\xAD line"));
  close_descriptor(pipe.write_end);
  char bytes[64];
  const long got = core::read_some(pipe.read_end, bytes, sizeof bytes);
  EXPECT_EQ(std::string(bytes, got > 0 ? got : 0), "\xE7\x9F\xAD line\n");
  EXPECT_EQ(core::read_some(pipe.read_end, bytes, sizeof bytes), 0);
  close_descriptor(pipe.read_end);
  close_descriptor(error_pipe.read_end);
  close_descriptor(error_pipe.write_end);
}

// A reader that left (| more, quit early) ends the output quietly.
TEST(StandardStreamsOnWindows, AReaderGoneEndsTheOutputWithoutAWord) {
  const TestPipe pipe = make_test_pipe();
  const TestPipe error_pipe = make_test_pipe();
  StandardError errors(error_pipe.write_end);
  StandardOutput output(errors, pipe.write_end);
  close_descriptor(pipe.read_end);
  EXPECT_TRUE(core::reader_gone(pipe.write_end));
  EXPECT_FALSE(output.write_line("lost"));
  EXPECT_TRUE(output.failed());
  close_descriptor(error_pipe.write_end);
  char byte = 0;
  EXPECT_EQ(core::read_some(error_pipe.read_end, &byte, 1), 0) << "a word on standard error";
  close_descriptor(pipe.write_end);
  close_descriptor(error_pipe.read_end);
}

}  // namespace
}  // namespace quorvel::cli
