// The Text model, cutting by position, and the Bytes operations.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "text/bytes.h"
#include "text/cut.h"

namespace quorvel::text {
namespace {

using namespace std::string_literals;

// Covers the Text and Bytes value types and the functions that cut them by byte position.
// Positions count from 1, and a count may be any int, so the INT_MIN and INT_MAX rows catch
// position arithmetic that overflows. Text ends at its first zero byte while Bytes keeps zeros,
// and the expectations for the two families differ mainly because of that. Table-driven tests set
// a SCOPED_TRACE per row so that a failure names its case.
TEST(TextModel, EndsAtTheFirstZeroByte) {
  EXPECT_EQ(Text("a\0b"s).str(), "a");
  // The explicit length 3 is needed: a string_view made from the bare literal would already stop
  // at the zero and leave Text nothing to cut.
  EXPECT_EQ(Text(std::string_view("a\0b", 3)).str(), "a");
  EXPECT_EQ(Text(static_cast<const char*>(nullptr)).str(), "");
  // The zero ends only its own piece, so "b\0c" contributes "b" and the result is "ab".
  EXPECT_EQ(concat_text({"a", "", "b\0c"s}).str(), "ab");
  EXPECT_EQ(concat_text({"", ""}), Text());
  // The literal is split because a hex escape takes every hex digit that follows; "\xD0a" would be
  // read as one oversized escape. The length is 3 because bytes are counted, not characters.
  EXPECT_EQ(text_length("\xD6\xD0"
                        "a"),
            3);
}

struct CutCase {
  const char* name;
  // A function pointer lets left_text and right_text share one table, so both must keep this exact
  // signature.
  Text (*cut)(std::string_view, int);
  int n;
  std::string expected;
};

TEST(LeftRightText, CountsBytesAndClampsAnyCount) {
  const CutCase cases[] = {
      {"left 2", left_text, 2, "ab"},
      {"left 0", left_text, 0, ""},
      {"left -1", left_text, -1, ""},
      {"left INT_MIN", left_text, INT_MIN, ""},
      {"left length", left_text, 3, "abc"},
      {"left INT_MAX", left_text, INT_MAX, "abc"},
      {"right 2", right_text, 2, "bc"},
      {"right 0", right_text, 0, ""},
      {"right INT_MIN", right_text, INT_MIN, ""},
      {"right INT_MAX", right_text, INT_MAX, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cut("abc", c.n).str(), c.expected);
  }
  EXPECT_EQ(left_text("\xD6\xD0", 1).str(), "\xD6") << "cutting may split a double-byte character";
}

struct MidCase {
  int start;
  int n;
  std::string text_expected;
  std::string bytes_expected;
};

TEST(MidTextAndMidBytes, DifferOnlyForStartsBelowOne) {
  // A start below 1 makes mid_text return nothing, while mid_bytes treats it as 1: {0, 2} gives ""
  // against "ab". In {2, INT_MAX}, adding start and count as int would overflow, so the count has
  // to be clamped to what remains.
  const MidCase cases[] = {
      {1, 2, "ab", "ab"}, {2, INT_MAX, "bc", "bc"}, {3, 1, "c", "c"},      {4, 1, "", ""},
      {0, 2, "", "ab"},   {-5, 1, "", "a"},         {INT_MIN, 1, "", "a"}, {INT_MAX, INT_MAX, "", ""},
      {1, 0, "", ""},     {2, -1, "", ""},          {1, INT_MIN, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " n " << c.n);
    EXPECT_EQ(mid_text("abc", c.start, c.n).str(), c.text_expected);
    EXPECT_EQ(mid_bytes("abc", c.start, c.n), c.bytes_expected);
  }
}

TEST(BytesOperations, KeepZeroBytes) {
  const Bytes with_zeros = "a\0b\0"s;
  EXPECT_EQ(bytes_length(with_zeros), 4);
  // Bytes 2 and 3 of a, 0, b, 0 are the zero and b.
  EXPECT_EQ(mid_bytes(with_zeros, 2, 2), "\0b"s);
  EXPECT_EQ(left_bytes(with_zeros, 2), "a\0"s);
  EXPECT_EQ(left_bytes(with_zeros, INT_MAX), with_zeros);
  EXPECT_EQ(left_bytes(with_zeros, INT_MIN), "");
  EXPECT_EQ(concat_bytes({with_zeros, "", "c"}), "a\0b\0c"s);
  EXPECT_EQ(text_to_bytes("ab"), "ab");
  EXPECT_EQ(text_to_bytes(""), Bytes());
}

TEST(BytesOperations, BytesToTextEndsAtTheFirstZero) {
  EXPECT_EQ(bytes_to_text("a\0b"s).str(), "a");
  EXPECT_EQ(bytes_to_text("\0a"s).str(), "");
  EXPECT_EQ(bytes_to_text("").str(), "");
  EXPECT_EQ(bytes_to_text("ab").str(), "ab");
}

TEST(BlankValues, GiveNothingForCountsBelowOne) {
  EXPECT_EQ(blank_text(3).str(), "   ");
  // Text is filled with spaces but Bytes with zero bytes, which a Text could not hold.
  EXPECT_EQ(blank_bytes(2), "\0\0"s);
  for (const int n : {0, -1, INT_MIN}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(blank_text(n).str(), "");
    EXPECT_EQ(blank_bytes(n), "");
  }
}

TEST(BytesFromBuffer, CopiesExactlyNBytes) {
  // There is no terminating zero here, so the count alone decides how much is read.
  const char buffer[] = {'a', '\0', 'b'};
  EXPECT_EQ(bytes_from_buffer(buffer, 3), "a\0b"s);
  EXPECT_EQ(bytes_from_buffer(buffer, 0), "");
  EXPECT_EQ(bytes_from_buffer(buffer, -1), "");
  // A null buffer gives an empty result even with a positive count.
  EXPECT_EQ(bytes_from_buffer(nullptr, 5), "");
}

}  // namespace
}  // namespace quorvel::text
