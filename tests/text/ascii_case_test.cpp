// ASCII case folding: letters only, GBK bytes never.
#include <gtest/gtest.h>

#include <string_view>

#include "text/case.h"

namespace quorvel::text {
namespace {

// Runs through all 256 byte values, so bytes from 0x80 up are shown to stay as they are. Upper and
// lower case lie 32 apart: A is 65 and a is 97.
TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    const bool upper = byte >= 'A' && byte <= 'Z';
    const bool lower = byte >= 'a' && byte <= 'z';
    EXPECT_EQ(lower_ascii(b), upper ? b + 32 : b) << byte;
    EXPECT_EQ(upper_ascii(b), lower ? b - 32 : b) << byte;
    EXPECT_EQ(is_ascii_letter(b), upper || lower) << byte;
  }
}

TEST(AsciiCase, CompareStartAndFind) {
  struct Case {
    std::string_view text;
    std::string_view other;
    bool equal;
    bool starts;
    // Offset of the first match of other in text, or npos: 2 for <meta in "x <Meta". An empty
    // other is found at 0 and starts any text, but equals only an empty one.
    std::size_t found;
  };
  constexpr auto none = std::string_view::npos;
  for (const Case& c : {
           Case{"Cookie:", "cOOKIE:", true, true, 0}, Case{"<META charset", "<meta", false, true, 0},
           Case{"x <Meta", "<meta", false, false, 2}, Case{"ab", "abc", false, false, none},
           Case{"", "", true, true, 0}, Case{"abc", "", false, true, 0},
           Case{"\xC4\xE3", "\xE4\xC3", false, false, none},  // GBK bytes differ by 0x20 but do not fold
           Case{"[", "{", false, false, none},                // neither do other bytes 0x20 apart
       }) {
    // PrintToString quotes the text and escapes bytes such as \xC4, which keeps the trace of a
    // failing row readable.
    SCOPED_TRACE(testing::PrintToString(c.text) + " / " + testing::PrintToString(c.other));
    EXPECT_EQ(equal_ignoring_ascii_case(c.text, c.other), c.equal);
    EXPECT_EQ(starts_with_ignoring_ascii_case(c.text, c.other), c.starts);
    EXPECT_EQ(find_ignoring_ascii_case(c.text, c.other), c.found);
  }
}

}  // namespace
}  // namespace quorvel::text
