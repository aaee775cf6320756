#include <gtest/gtest.h>

#include "cli/input_text.h"
#include "cli/line_reader.h"
#include "core/descriptor_io.h"
#include "front/standard_streams.h"
#include "test_pipe.h"

namespace quorvel::cli {
namespace {

// Bytes go to a pipe as they stand: no line feed becomes a carriage return
// and a line feed, as the runtime's text mode would make it.
TEST(StandardStreamsOnWindows, APipeGetsTheBytesAsTheyStand) {
  const TestPipe pipe = make_test_pipe();
  const TestPipe error_pipe = make_test_pipe();
  front::StandardError errors(error_pipe.write_end);
  front::StandardOutput output(errors, pipe.write_end);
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
  front::StandardError errors(error_pipe.write_end);
  front::StandardOutput output(errors, pipe.write_end);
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

// A GBK file piped in reads as the same text in UTF-8; UTF-8 stays as it is.
TEST(LineReaderOnWindows, GivesUtf8ReadingWhatIsNotUtf8AsGbk) {
  const TestPipe lines = make_test_pipe();
  ASSERT_TRUE(write_to(lines.write_end, "http://x/\xD6\xD0\nhttp://x/\xE4\xB8\xAD\n"));
  close_descriptor(lines.write_end);
  LineReader line_reader(lines.read_end, -1);
  EXPECT_EQ(line_reader.next_line(), "http://x/\xE4\xB8\xAD");
  EXPECT_EQ(line_reader.next_line(), "http://x/\xE4\xB8\xAD");
  close_descriptor(lines.read_end);

  const TestPipe text = make_test_pipe();
  ASSERT_TRUE(write_to(text.write_end, "http://\xC0\xFD.cn/\n\xD6\xD0"));
  close_descriptor(text.write_end);
  EXPECT_EQ(LineReader(text.read_end, -1).rest(), "http://\xE4\xBE\x8B.cn/\n\xE4\xB8\xAD");
  close_descriptor(text.read_end);

  // A zero byte is refused further on, as on Linux, so it is not read away here.
  EXPECT_EQ(input_text(std::string("a\0\xD6\xD0", 4)), std::string("a\0\xD6\xD0", 4));
}

}  // namespace
}  // namespace quorvel::cli
