// find_text, find_text_reverse and compare_text at their edges.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "text/case.h"
#include "text/search.h"

namespace quorvel::text {
namespace {

// Checks searching in both directions and comparing. Searches return a byte position counted from
// 1, or -1 when nothing is found, and accept a match only where a character begins in the walk.
// That walk starts at the given start for find_text but at byte 1 for find_text_reverse, so the
// same bytes can pair up differently. One row type serves both search tables.
struct SearchCase {
  const char* name;
  std::string text;
  std::string sought;
  std::optional<int> start;
  bool ignore_case;
  int expected;
};

// The two "aa" rows show how the start decides the pairing of D6 D0 CE 61 61. From byte 2 the
// pairs are D0 CE, then 61 at byte 4; from byte 1 they are D6 D0 and CE 61, leaving the match at
// byte 5. With ignore_case even a second byte is folded for comparison, so B0 41 equals B0 61,
// though stepping is unchanged. An empty sought gives 1, not the start, as long as the start lies
// within the text.
const SearchCase forward_cases[] = {
    {"first occurrence", "abcabc", "abc", std::nullopt, false, 1},
    {"from start 2", "abcabc", "abc", 2, false, 4},
    {"start 0 counts as 1", "abcabc", "abc", 0, false, 1},
    {"start past the end", "abcabc", "abc", 7, false, -1},
    {"occurrence must fit", "abcabc", "abc", 5, false, -1},
    {"INT_MIN start", "abcabc", "abc", INT_MIN, false, 1},
    {"INT_MAX start", "abcabc", "abc", INT_MAX, false, -1},
    {"sought longer than text", "ab", "abc", std::nullopt, false, -1},
    {"empty sought gives 1", "abc", "", std::nullopt, false, 1},
    {"empty sought from the last byte still gives 1", "abc", "", 3, false, 1},
    {"empty sought past the end", "abc", "", 4, false, -1},
    {"empty text", "", "", std::nullopt, false, -1},
    {"empty text, sought a", "", "a", std::nullopt, false, -1},
    {"ignore_case finds b in ABC", "ABC", "b", std::nullopt, true, 2},
    {"case matters by default", "ABC", "b", std::nullopt, false, -1},
    {"folded all-letter sought", "xxHeLLo", "hello", std::nullopt, true, 3},
    {"folded sought with a non-letter", "a_b A-b", "a-B", std::nullopt, true, 5},
    {"fold reaches a second byte", "\xB0\x41", "\xB0\x61", std::nullopt, true, 1},
    {"no fold without ignore_case", "\xB0\x41", "\xB0\x61", std::nullopt, false, -1},
    // GBK stepping: a byte >= 0x80 and the byte after it are one character.
    {"second byte is never a match",
     "\xB0\x61"
     "a",
     "a", std::nullopt, false, 3},
    {"straddling two characters", "\xD6\xD0\xCE\xC4", "\xD0\xCE", std::nullopt, false, -1},
    {"double-byte character found", "\xD6\xD0\xCE\xC4", "\xCE\xC4", std::nullopt, false, 3},
    {"start on a second byte is tested",
     "\xD6"
     "ab",
     "a", 2, false, 2},
    {"walk from a second byte pairs differently",
     "\xD6\xD0\xCE"
     "aa",
     "a", 2, false, 4},
    {"same text walked from byte 1",
     "\xD6\xD0\xCE"
     "aa",
     "a", std::nullopt, false, 5},
    {"lone lead byte at the end", "ab\xD6", "\xD6", std::nullopt, false, 3},
    {"run of high bytes, odd offset", "\xB0\xA1\xB0\xA1\xB0\xA1", "\xA1\xB0", std::nullopt, false, -1},
    {"walk from byte 2 of a run pairs it anew", "\xB0\xA1\xB0\xA1\xB0\xA1", "\xB0\xA1", 2, false, -1},
    {"walk from byte 3 of the run", "\xB0\xA1\xB0\xA1\xB0\xA1", "\xB0\xA1", 3, false, 3},
    {"folded search steps too",
     "\xB0"
     "Aa",
     "a", std::nullopt, true, 3},
};

TEST(FindText, EdgeCases) {
  for (const auto& c : forward_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_text(c.text, c.sought, c.start, c.ignore_case), c.expected);
  }
}

// The start is an exclusive limit: start 6 allows bytes 1 to 5, so the "abc" ending on byte 6 is
// rejected and 1 is returned. Start 1 therefore leaves an empty range. Matches may overlap, so
// "aa" in "aaaa" is found at 3. In the last row only bytes 1 to 3 count; the pair at byte 2 would
// fit but begins on a second byte, so the answer is 1.
const SearchCase reverse_cases[] = {
    {"last occurrence", "abcabc", "abc", std::nullopt, false, 4},
    {"start 7 covers the whole text", "abcabc", "abc", 7, false, 4},
    {"occurrence ending on byte 6 is outside 1..5", "abcabc", "abc", 6, false, 1},
    {"start 1", "abcabc", "abc", 1, false, -1},
    {"start 0", "abcabc", "abc", 0, false, -1},
    {"INT_MIN start", "abcabc", "abc", INT_MIN, false, -1},
    {"start far past the end counts as absent", "abcabc", "abc", 100, false, 4},
    {"INT_MAX start", "abcabc", "abc", INT_MAX, false, 4},
    {"empty sought", "abc", "", std::nullopt, false, 1},
    {"empty sought, range 1..1", "abc", "", 2, false, 1},
    {"empty sought, empty range", "abc", "", 1, false, -1},
    {"empty text", "", "", std::nullopt, false, -1},
    {"overlapping occurrences", "aaaa", "aa", std::nullopt, false, 3},
    {"ignore_case", "ABCabc", "ABC", std::nullopt, true, 4},
    {"case matters by default", "ABCabc", "ABC", std::nullopt, false, 1},
    {"second bytes are skipped",
     "\xB0"
     "a"
     "a\xB0"
     "a",
     "a", std::nullopt, false, 3},
    {"walk starts at byte 1 whatever the limit", "\xB0\xB0\xB0\xB0", "\xB0\xB0", 4, false, 1},
};

TEST(FindTextReverse, EdgeCases) {
  for (const auto& c : reverse_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_text_reverse(c.text, c.sought, c.start, c.ignore_case), c.expected);
  }
}

TEST(FindText, SearchesLongTextsAcrossManyFalseCandidates) {
  // Every odd offset matches the bytes of sought but is a second byte.
  std::string text;
  // 100000 two-byte characters make 200000 bytes. A search that walked again from byte 1 for every
  // false candidate would take quadratic time here.
  for (int i = 0; i < 100000; ++i) text += "\xB0\xA1";
  EXPECT_EQ(find_text(text, "\xA1\xB0"), -1);
  // The single-byte x at 200001 shifts the pairing, so A1 B0 begins a character at 200002.
  text += "x\xA1\xB0";
  EXPECT_EQ(find_text(text, "\xA1\xB0"), 200002);
  // The last B0 A1 pair fills bytes 199999 and 200000.
  EXPECT_EQ(find_text_reverse(text, "\xB0\xA1"), 199999);
}

struct CompareCase {
  std::string a;
  std::string b;
  bool case_sensitive;
  int sign;
};

TEST(CompareText, OrdersBytesAndFoldsOnlyAsciiLetters) {
  // Bytes compare as unsigned, so 0xB0 sorts after 'a'; as signed chars the order would flip. 0xC0
  // and 0xE0 differ by 0x20, just as upper and lower ASCII letters do, yet must not be folded
  // together.
  const CompareCase cases[] = {
      {"abc", "ABC", false, 0}, {"abc", "ABC", true, 1}, {"a", "b", true, -1},   {"ab", "a", false, 1},
      {"", "", true, 0},        {"", "a", false, -1},    {"\xB0", "a", true, 1}, {"\xC0", "\xE0", false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    const int result = compare_text(c.a, c.b, c.case_sensitive);
    // Reduces the result to -1, 0 or 1, since only its sign is checked.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
}

}  // namespace
}  // namespace quorvel::text
