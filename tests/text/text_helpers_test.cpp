// replace_pairs, the delimiter cuts, split_unique and their helpers.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "text/cut.h"
#include "text/list.h"
#include "text/replace.h"
#include "text/split.h"

namespace quorvel::text {
namespace {

// Exercises the helpers built on searching and replacing: templates filled by pairs, cuts at
// delimiters, and splitting into distinct parts or characters. Positions count from 1, but zero
// and negative positions choose a direction or a range, and that meaning differs between
// text_right_of and text_left_of. The functions return text, except split_chars, which fills a
// caller's list, and find_in_list, which returns an index.
TEST(ReplacePairs, FillsATemplateInAnyLetterCase) {
  const std::string template_text = "u=$Url$&v=$URL$&w=$url$";
  EXPECT_EQ(replace_pairs(template_text, std::nullopt, 0, false, "$Url$", "X").str(), "u=X&v=X&w=X");
  EXPECT_EQ(replace_pairs(template_text, std::nullopt, std::nullopt, false, "$Url$", "X").str(),
            "u=X&v=X&w=X");
  // The count comes before the start here, the reverse of replace_text. Swapping them would still
  // compile, since both are optional integers.
  EXPECT_EQ(replace_pairs(template_text, 1, 0, false, "$Url$", "X").str(), "u=X&v=$URL$&w=$url$");
  EXPECT_EQ(replace_pairs(template_text, 0, 0, false, "$Url$", "X").str(), template_text);
  EXPECT_EQ(replace_pairs(template_text, std::nullopt, 0, true, "$Url$", "X").str(), "u=X&v=$URL$&w=$url$");
  EXPECT_EQ(replace_pairs(template_text, std::nullopt, 0, false, "", "X").str(), template_text);
  // Byte 10 is the '=' after v, so the first $Url$, at bytes 3 to 7, lies before the start and
  // stays, yet the text in front of the start is still returned.
  EXPECT_EQ(replace_pairs(template_text, std::nullopt, 10, false, "$Url$", "X").str(), "u=$Url$&v=X&w=X");
}

TEST(ReplacePairs, AppliesThePairsInOrderEachWithItsOwnCount) {
  // The first pair turns "ab" into "bb", then the second turns both letters into c.
  EXPECT_EQ(replace_pairs("ab", std::nullopt, 0, true, "a", "b", "b", "c").str(), "cc")
      << "the second pair sees what the first inserted";
  // The count 1 applies to each pair anew: "aabb" becomes "xabb", then "xayb". A count shared by
  // the pairs would leave both b in place.
  EXPECT_EQ(replace_pairs("aabb", 1, 0, true, "a", "x", "b", "y").str(), "xayb");
  // Five pairs in one call; the last has an empty replacement, so e is deleted.
  EXPECT_EQ(
      replace_pairs("abcde", std::nullopt, 0, true, "a", "1", "b", "2", "c", "3", "d", "4", "e", "").str(),
      "1234");
}

struct CutCase {
  const char* name;
  std::string text;
  std::string delimiter;
  int position;
  bool ignore_case;
  std::string expected;
};

TEST(TextRightOf, LastOccurrenceByDefaultFirstFromANegativePosition) {
  // Zero or a positive position searches backwards in a range that leaves out the last byte, so
  // "ab=" yields nothing and "a=b=" falls back to the '=' at byte 2. A negative position searches
  // forwards from its absolute value: -3 starts at byte 3 of "a=b=c" and meets the '=' at byte 4.
  // INT_MIN needs care because its absolute value does not fit an int.
  const CutCase cases[] = {
      {"default", "a=b=c", "=", 0, false, "c"},
      {"position -1", "a=b=c", "=", -1, false, "b=c"},
      {"position -3 starts at byte 3", "a=b=c", "=", -3, false, "c"},
      {"occurrence on the last byte is not found", "ab=", "=", 0, false, ""},
      {"falls back to an earlier occurrence", "a=b=", "=", 0, false, "b="},
      {"position 1 searches bytes 1..3", "a=b=c", "=", 1, false, "b=c"},
      {"several-byte delimiter", "Name: v: w", ": ", 0, false, "w"},
      {"ignore_case", "aXbxc", "X", 0, true, "c"},
      {"no occurrence", "abc", "=", 0, false, ""},
      {"INT_MAX", "a=b=c", "=", INT_MAX, false, ""},
      {"INT_MIN", "a=b=c", "=", INT_MIN, false, ""},
      {"empty text", "", "=", 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_right_of(c.text, c.delimiter, c.position, c.ignore_case).str(), c.expected);
  }
}

TEST(TextLeftOf, FirstOccurrenceByDefaultLastFromANegativePosition) {
  // The directions are mirrored against text_right_of: zero or a positive position searches
  // forwards, a negative one backwards. Position 3 in "a=b=c" meets the '=' at byte 4 and gives
  // "a=b". With -1 the last byte is outside the range, so "a=b=" is cut at byte 2.
  const CutCase cases[] = {
      {"default", "a=b=c", "=", 0, false, "a"},
      {"position -1 searches bytes 1..4", "a=b=c", "=", -1, false, "a=b"},
      {"position -1 misses an occurrence on the last byte", "a=b=", "=", -1, false, "a"},
      {"position -2 searches bytes 1..2", "a=b=c", "=", -2, false, "a"},
      {"position 3", "a=b=c", "=", 3, false, "a=b"},
      {"header name", "Content-Type: text/html", ": ", 0, false, "Content-Type"},
      {"ignore_case", "aXbxc", "x", 0, true, "a"},
      {"no occurrence", "abc", "=", 0, false, ""},
      {"INT_MAX", "a=b=c", "=", INT_MAX, false, ""},
      {"INT_MIN", "a=b=c", "=", INT_MIN, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_left_of(c.text, c.delimiter, c.position, c.ignore_case).str(), c.expected);
  }
}

struct BetweenCase {
  const char* name;
  std::string text;
  std::string left;
  std::string right;
  int start;
  std::string expected;
};

TEST(TextBetween, CutsBetweenLeftAndTheNextRight) {
  // Made a std::string so that it can be joined to the other pieces of the delimiter with +.
  const std::string quote_marker_text(quote_marker);
  // The right delimiter is looked for only after the left one, so "]ab[" gives nothing, and a
  // missing right delimiter gives an empty result, not the rest of the text. In the last row the
  // marker stands for a double quote, so the left delimiter matches API": and the cut runs to the
  // first closing brace, which is itself left out.
  const BetweenCase cases[] = {
      {"both present", "x[ab]y", "[", "]", 0, "ab"},
      {"right directly after left", "x[]y", "[", "]", 0, ""},
      {"right missing", "x[ab", "[", "]", 0, ""},
      {"right only before left", "]ab[", "[", "]", 0, ""},
      {"left missing", "abc", "[", "]", 0, ""},
      {"start skips an earlier left", "[a][b]", "[", "]", 2, "b"},
      {"INT_MIN start counts as 1", "[a]", "[", "]", INT_MIN, "a"},
      {"INT_MAX start", "[a]", "[", "]", INT_MAX, ""},
      {"cookie pair", "Set-Cookie: id=1; path=/", "Set-Cookie:", ";", 0, " id=1"},
      {"quote marker", "{\"Name\":\"x\",\"API\":{\"Type\":\"GET\"}}", "API" + quote_marker_text + ":", "}", 0,
       "{\"Type\":\"GET\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_between(c.text, c.left, c.right, c.start).str(), c.expected);
  }
  // The final true ignores case for both delimiters, each of which differs in case from the text.
  EXPECT_EQ(text_between("<A>x</a>", "<a>", "</A>", 0, true).str(), "x");
}

TEST(QuoteMarker, BecomesADoubleQuoteEverywhere) {
  const std::string marker(quote_marker);
  EXPECT_EQ(replace_quote_marker(marker + "a" + marker).str(), "\"a\"");
  EXPECT_EQ(replace_quote_marker("abc").str(), "abc");
}

struct UniqueCase {
  const char* name;
  std::string text;
  std::string delimiter;
  bool by_delimiter;
  std::string expected;
};

TEST(SplitUnique, KeepsFirstAppearancesInOrder) {
  // Parts are compared whole and joined again with the delimiter. "a; ; a" has the parts a, empty
  // and a, so the result is "a; " with the empty part at its end. When by_delimiter is false the
  // text is split into characters and the delimiter serves only for joining, which is why "abca"
  // with "," becomes "a,b,c".
  const UniqueCase cases[] = {
      {"cookies", "a; b; a; c", "; ", true, "a; b; c"},
      {"empty part is distinct", "a; ; a", "; ", true, "a; "},
      {"empty text", "", "; ", true, ""},
      {"no repeats", "a=1; b=2", "; ", true, "a=1; b=2"},
      {"by characters", "abca", ",", false, "a,b,c"},
      {"by characters, double-byte",
       "\xD6\xD0"
       "a\xD6\xD0",
       "", false,
       "\xD6\xD0"
       "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(split_unique(c.text, c.delimiter, c.by_delimiter).str(), c.expected);
  }
}

TEST(SplitChars, OnePiecePerCharacterWithCrLfTogether) {
  // A lead byte takes the byte after it, and CR takes a directly following LF, so CR CR LF LF
  // makes three pieces. 0x80 stands alone here even with a byte after it, and a lead byte at the
  // end of the text becomes a piece of its own.
  const std::pair<std::string, TextList> cases[] = {
      {"ab", {"a", "b"}},
      {"\xD6\xD0"
       "a",
       {"\xD6\xD0", "a"}},
      {"\r\n", {"\r\n"}},
      {"\r\r\n\n", {"\r", "\r\n", "\n"}},
      {"a\xD6", {"a", "\xD6"}},
      {"\x80"
       "a",
       {"\x80", "a"}},
      {"", {}},
  };
  for (const auto& [text, pieces] : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    // The leftover entry proves that split_chars replaces the list's contents and does not append
    // to them.
    TextList list = {"left over"};
    EXPECT_EQ(split_chars(text, list), static_cast<int>(pieces.size()));
    EXPECT_EQ(list, pieces);
  }
}

TEST(FindInList, FirstExactMatchFromOne) {
  // "a" appears twice to show that the first index wins. The empty entry is found like any other,
  // and the comparison is case-sensitive.
  const TextList list = {"a", "B", "", "a"};
  EXPECT_EQ(find_in_list(list, "a"), 1);
  EXPECT_EQ(find_in_list(list, "B"), 2);
  EXPECT_EQ(find_in_list(list, "b"), -1);
  EXPECT_EQ(find_in_list(list, ""), 3);
  EXPECT_EQ(find_in_list({}, "a"), -1);
}

}  // namespace
}  // namespace quorvel::text
