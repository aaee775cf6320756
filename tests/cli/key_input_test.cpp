#include "cli/key_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace quorvel::cli {
namespace {

// The key read from a pipe that holds input and then ends.
KeyInput read_from(const std::string& input) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  EXPECT_EQ(::write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(ends[1]);
  KeyInput read = read_key_from_input(ends[0]);
  ::close(ends[0]);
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
