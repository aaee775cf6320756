#include "cli/key_input.h"

#include <gtest/gtest.h>

#include <string>

#include "test_pipe.h"

namespace quorvel::cli {
namespace {

// The key read from a pipe that holds input and then ends.
KeyInput read_from(const std::string& input) {
  const TestPipe pipe = make_test_pipe();
  EXPECT_TRUE(write_to(pipe.write_end, input));
  close_descriptor(pipe.write_end);
  KeyInput read = read_key_from_input(pipe.read_end);
  close_descriptor(pipe.read_end);
  return read;
}

TEST(KeyInput, OneTrailingLineEndIsNormalInput) {
  for (const std::string input : {"k3y", "k3y\n", "k3y\r\n"}) {
    const KeyInput read = read_from(input);
    EXPECT_EQ(read.key, "k3y") << input;
  }
}

// A key cut at its first line would be stored wrong without a word.
TEST(KeyInput, ALineBreakInsideIsRefused) {
  for (const std::string input : {"first\nsecond", "first\nsecond\n", "k3y\n\n"}) {
    const KeyInput read = read_from(input);
    EXPECT_FALSE(read.key) << input;
    EXPECT_EQ(read.error, "the key holds a line break; give it on one line") << input;
  }
}

TEST(KeyInput, RefusesWhatIsNoKey) {
  EXPECT_EQ(read_from("").error, "no key on standard input");
  EXPECT_EQ(read_from("\n").error, "no key on standard input");
  EXPECT_EQ(read_from("a\tb").error, "the key holds a control character");
  EXPECT_EQ(read_from(std::string(4096, 'k') + "\n").key, std::string(4096, 'k'));
  EXPECT_EQ(read_from(std::string(4097, 'k')).error, "the key is longer than 4096 bytes");
}

}  // namespace
}  // namespace quorvel::cli
