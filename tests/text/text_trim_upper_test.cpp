// trim_text and upper_text walk by characters.
#include <gtest/gtest.h>

#include <string>

#include "text/case.h"
#include "text/trim.h"

namespace quorvel::text {
namespace {

// Checks that trimming and upper-casing step by whole characters, so a byte inside a double-byte
// character is not taken for a space or a letter. Both tests share one row type of input and
// expected text.
struct Case {
  const char* name;
  std::string text;
  std::string expected;
};

TEST(TrimText, RemovesAsciiAndFullWidthSpacesOnly) {
  // In "a\xB0\xA1\xA1\xA1" the pairs are B0 A1 and A1 A1, so only the last two bytes are a
  // full-width space. Three 0xA1 before 'a' lose the first two; the third pairs with 'a' and
  // stays.
  const Case cases[] = {
      {"tab and CR LF stay", "\tab\r\n", "\tab\r\n"},
      {"full-width space and ASCII space",
       "\xA1\xA1"
       "ab ",
       "ab"},
      {"inner spaces stay", " a  b ", "a  b"},
      {"all spaces", "  \xA1\xA1 ", ""},
      {"empty", "", ""},
      {"mixed trailing run", "a \xA1\xA1 ", "a"},
      {"0xA1 0xA1 inside a character is no space", "a\xB0\xA1\xA1\xA1", "a\xB0\xA1"},
      {"lone 0xA1 at the end is no space", "a \xA1", "a \xA1"},
      {"leading full-width space then a character",
       "\xA1\xA1\xA1"
       "a",
       "\xA1"
       "a"},
      {"a space as a second byte is no space", "a\xB0 ", "a\xB0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trim_text(c.text).str(), c.expected);
  }
}

TEST(UpperText, ChangesAsciiLettersOutsideDoubleByteCharacters) {
  // B0 61 is one character and keeps its 61, while the 'a' after it becomes 'A'. The search
  // functions differ here: with ignore_case they fold second bytes too.
  const Case cases[] = {
      {"ASCII", "abcXyz09-", "ABCXYZ09-"},
      {"second byte in a-z stays",
       "\xB0"
       "aa",
       "\xB0"
       "aA"},
      {"lone lead byte at the end", "a\xB0", "A\xB0"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(upper_text(c.text).str(), c.expected);
  }
}

}  // namespace
}  // namespace quorvel::text
