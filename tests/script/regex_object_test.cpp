/*
 * Checks RegexObject, whose execute runs a pattern over a GBK subject and keeps the matches that
 * the counts, texts, positions and replace then read. Matches and groups are numbered from 1,
 * positions are byte offsets from 0, and a text that does not exist reads as empty with position
 * -1. Patterns and replacements follow ECMAScript, with letter case ignored unless asked
 * otherwise. Two tables of named cases cover matching and replacing; single tests cover failed
 * patterns, index limits, positions and copies.
 */
#include "script/regex_object.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/gbk_literal.h"

namespace quorvel::script {
namespace {

using testing::gbk;

// The marker is spelled in hex so that it holds GBK bytes in a UTF-8 source. The comma after \xC5
// is no hex digit and so ends that escape.
constexpr std::string_view index_pattern = "Plug/(.*?)\x23\xD2\xFD\xBA\xC5,";  // "Plug/(.*?)#引号,"

// Collects the whole matches in order, with the index running from 1 up to and including the
// count.
std::vector<text::Text> all_matches(const RegexObject& regex) {
  std::vector<text::Text> found;
  for (int i = 1; i <= regex.match_count(); ++i) found.push_back(regex.match_text(i));
  return found;
}

TEST(RegexObjectIndexScan, QuoteMarkerIsReplacedOnlyWhenAsked) {
  RegexObject with_marker;
  // The four flags are case sensitivity, multiline, global and marker replacement. With the last
  // one on, the marker becomes a plain quote before the pattern runs, and pattern() returns the
  // changed text.
  ASSERT_TRUE(with_marker.execute(index_pattern, "\"Plug/a.json\",", false, false, true, true));
  EXPECT_EQ(with_marker.pattern(), "Plug/(.*?)\",");
  EXPECT_EQ(with_marker.match_count(), 1);

  RegexObject without_marker;
  // Left in place, the marker is searched for literally. The run still succeeds and merely finds
  // nothing.
  ASSERT_TRUE(without_marker.execute(index_pattern, "\"Plug/a.json\",", false, false, true, false));
  EXPECT_EQ(without_marker.pattern(), text::Text(index_pattern));
  EXPECT_EQ(without_marker.match_count(), 0);
}

// The name becomes the suffix of the test's name, so it must be unique and hold only letters,
// digits and underscores. The matches are listed in the order they are found.
struct DialectCase {
  const char* name;
  const char* pattern;
  const char* subject;  // UTF-8, handed over as GBK
  bool case_sensitive;
  bool multiline;
  std::vector<const char*> matches;
};

class RegexObjectDialect : public ::testing::TestWithParam<DialectCase> {};

TEST_P(RegexObjectDialect, MatchesAsECMAScriptWould) {
  const DialectCase& c = GetParam();
  RegexObject regex;
  ASSERT_TRUE(regex.execute(gbk(c.pattern), gbk(c.subject), c.case_sensitive, c.multiline));
  std::vector<text::Text> expected;
  for (const char* match : c.matches) expected.push_back(gbk(match));
  EXPECT_EQ(all_matches(regex), expected);
}

// Empty matches advance by whole characters: "x*" over "a中" matches before, between and after the
// two, three times, where stepping by bytes would add a fourth inside the second character. In
// "baa", "a*" gives an empty match at 0, "aa" at 1 and an empty one at the end. A back reference
// to a group that took no part matches empty text, so "(a)?\1b" finds "b". Without multiline, "$"
// does not match before a final line feed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexObjectDialect,
    ::testing::Values(DialectCase{"CaseIgnoredByDefault", "plug", "PLUG Plug", false, true, {"PLUG", "Plug"}},
                      DialectCase{"CaseSensitiveWhenAsked", "plug", "PLUG plug", true, true, {"plug"}},
                      DialectCase{"CaseFoldingBeyondAscii", "α", "Α", false, true, {"Α"}},
                      DialectCase{"DotSkipsOnlyLineFeed", "a.b", "a\rb a\nb", false, true, {"a\rb"}},
                      DialectCase{"WordCharactersAreAscii", "\\w+", "ab中文cd", false, true, {"ab", "cd"}},
                      DialectCase{"DigitsAreAscii", "\\d+", "12３4", false, true, {"12", "4"}},
                      DialectCase{"SpaceIsAscii", "a\\sb", "a　b a b", false, true, {"a b"}},
                      DialectCase{"CaretAtLinesWhenMultiline", "^b", "a\nb", false, true, {"b"}},
                      DialectCase{"CaretAtStartOnly", "^b", "a\nb", false, false, {}},
                      DialectCase{"DollarAtVeryEndOnly", "a$", "a\n", false, false, {}},
                      DialectCase{"DollarBeforeLineFeedWhenMultiline", "a$", "a\nb", false, true, {"a"}},
                      DialectCase{"EmptyMatchesStepOneCharacter", "x*", "a中", false, true, {"", "", ""}},
                      DialectCase{"EmptyThenLongerMatch", "a*", "baa", false, true, {"", "aa", ""}},
                      DialectCase{"UnsetBackReferenceMatchesNothing", "(a)?\\1b", "b", false, true, {"b"}},
                      DialectCase{"NegatedEmptyClassMatchesAnything", "a[^]b", "a\nb", false, true, {"a\nb"}},
                      DialectCase{"UnicodeEscape", "\\u4E2D", "中文", false, true, {"中"}},
                      DialectCase{"ChinesePattern", "短.址", "长网址 短网址", false, true, {"短网址"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegexObject, SubjectWithoutMatchRunsAndYieldsNothing) {
  RegexObject regex;
  // True means that the pattern ran, not that it matched.
  EXPECT_TRUE(regex.execute("xyz", "abc"));
  EXPECT_EQ(regex.match_count(), 0);
  EXPECT_EQ(regex.submatch_count(), 0);
  EXPECT_EQ(regex.match_text(1), "");
}

TEST(RegexObject, InvalidPatternFailsAndLeavesNothingToRead) {
  // The subject contains "(unclosed" literally, so treating a broken pattern as plain text would
  // show up as a match.
  for (const char* pattern : {"(unclosed", "[a-", "a{2,1}", "*a", "\\C"}) {
    RegexObject regex;
    EXPECT_FALSE(regex.execute(pattern, "a(unclosed")) << pattern;
    EXPECT_EQ(regex.pattern(), pattern);
    EXPECT_EQ(regex.match_count(), 0);
    EXPECT_EQ(regex.submatch_count(), 0);
    EXPECT_EQ(regex.match_text(1), "");
    // After a failed pattern the result is empty, unlike a run without matches, which gives the
    // subject back.
    EXPECT_EQ(regex.replace("x"), "");
  }
}

TEST(RegexObject, NothingToReadBeforeTheFirstExecute) {
  const RegexObject regex;
  // Starts at a value that is neither a valid result nor -1, which shows that the call writes the
  // position even when there is nothing to read.
  int position = 7;
  EXPECT_EQ(regex.pattern(), "");
  EXPECT_EQ(regex.match_count(), 0);
  EXPECT_EQ(regex.submatch_count(), 0);
  EXPECT_EQ(regex.match_text(1, &position), "");
  EXPECT_EQ(position, -1);
  EXPECT_EQ(regex.replace("x"), "");
}

TEST(RegexObject, GlobalOffKeepsTheFirstMatchOnly) {
  RegexObject regex;
  ASSERT_TRUE(regex.execute("\\d", "1 2 3", false, true, false));
  EXPECT_EQ(all_matches(regex), std::vector<text::Text>{"1"});
}

TEST(RegexObject, OutOfRangeIndexesAndUnsetGroupsGiveEmptyText) {
  RegexObject regex;
  ASSERT_TRUE(regex.execute("(a)(x)?(b)", "ab ab"));
  // Counts the groups of the pattern, including the one that matched nothing.
  EXPECT_EQ(regex.submatch_count(), 3);
  int position = 7;
  EXPECT_EQ(regex.submatch_text(1, 2, &position), "");
  EXPECT_EQ(position, -1);
  EXPECT_EQ(regex.submatch_text(2, 3), "b");
  // Valid are matches 1 to 2 and groups 1 to 3; the pairs lie just outside or below zero. Group 0
  // does not stand for the whole match.
  for (const auto& [index, sub_index] :
       std::initializer_list<std::pair<int, int>>{{0, 1}, {3, 1}, {1, 0}, {1, 4}, {-1, 1}, {1, -1}}) {
    EXPECT_EQ(regex.submatch_text(index, sub_index), "") << index << "," << sub_index;
  }
  EXPECT_EQ(regex.match_text(0), "");
  EXPECT_EQ(regex.match_text(3), "");
  // Subtracting one from this index before checking its range would overflow.
  EXPECT_EQ(regex.match_text(std::numeric_limits<int>::min()), "");
}

TEST(RegexObject, PositionsAreByteOffsetsOfTheTextsOwnOccurrence) {
  RegexObject regex;
  int position = 0;
  ASSERT_TRUE(regex.execute("bcd", "abcd"));
  EXPECT_EQ(regex.match_text(1, &position), "bcd");
  EXPECT_EQ(position, 1);

  // Double-byte characters before the match count two bytes each.
  ASSERT_TRUE(regex.execute("ab", gbk("中中ab ab")));
  EXPECT_EQ(regex.match_text(2, &position), "ab");
  // Two characters of two bytes make 4, and "ab " adds 3.
  EXPECT_EQ(position, 7);

  // A sub-match whose text also occurs earlier in its match.
  ASSERT_TRUE(regex.execute("(a)b(a)", "xaba"));
  EXPECT_EQ(regex.submatch_text(1, 2, &position), "a");
  // The match starts at 1 and its second "a" at 3; searching the match for the text "a" would
  // wrongly give 1.
  EXPECT_EQ(position, 3);

  ASSERT_TRUE(regex.execute("x*", "ab"));
  EXPECT_EQ(regex.match_text(3, &position), "");
  // The third empty match lies at the end, so its position equals the subject's length.
  EXPECT_EQ(position, 2);
}

struct ReplaceCase {
  const char* name;
  const char* pattern;
  const char* subject;
  bool global;
  const char* replacement;
  const char* result;
};

class RegexObjectReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(RegexObjectReplace, ExpandsTheReplacement) {
  const ReplaceCase& c = GetParam();
  RegexObject regex;
  ASSERT_TRUE(regex.execute(gbk(c.pattern), gbk(c.subject), false, true, c.global));
  // The result is the whole subject with its matches replaced, not just the replaced parts.
  EXPECT_EQ(regex.replace(gbk(c.replacement)), gbk(c.result));
}

// With one group "$10" reads as "$1" followed by a 0, so "abc" becomes "ab0c"; with ten groups it
// is the tenth, and "$10$1" gives "ja". "$0", a group number the pattern lacks and a lone "$" stay
// as written. For "b" in "abc" the texts before and after the match are "a" and "c", so the match
// turns into "<a|c>".
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexObjectReplace,
    ::testing::Values(ReplaceCase{"Groups", "(\\w+)@(\\w+)", "ab@cd ef@gh", true, "$2@$1", "cd@ab gh@ef"},
                      ReplaceCase{"FirstOnlyWithoutGlobal", "o", "foo", false, "0", "f0o"},
                      ReplaceCase{"WholeMatch", "\\d+", "a12b3", true, "[$&]", "a[12]b[3]"},
                      ReplaceCase{"Dollar", "b", "abc", true, "$$", "a$c"},
                      ReplaceCase{"BeforeAndAfter", "b", "abc", true, "<$`|$'>", "a<a|c>c"},
                      ReplaceCase{"NotReferences", "(b)", "abc", true, "$0$2$x$", "a$0$2$x$c"},
                      ReplaceCase{"TwoDigitsFallBackToOne", "(b)", "abc", true, "$10", "ab0c"},
                      ReplaceCase{"TwoDigitGroup", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij", true,
                                  "$10$1", "ja"},
                      ReplaceCase{"UnsetGroupIsEmpty", "a(x)?", "ab", true, "[$1]", "[]b"},
                      ReplaceCase{"EmptyMatches", "x*", "ab", true, "-", "-a-b-"},
                      ReplaceCase{"DoubleByteText", "网址", "短网址", true, "链接", "短链接"},
                      ReplaceCase{"NoMatchKeepsSubject", "z", "abc", true, "y", "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegexObject, CopiesKeepTheResultsTheyWereMadeWith) {
  RegexObject first;
  ASSERT_TRUE(first.execute("(\\d)", "1 2"));
  // The copy is taken between two runs: the second run leaves the original without matches and
  // must not reach the copy's results or pattern.
  const RegexObject copy = first;
  ASSERT_TRUE(first.execute("x", "y"));
  EXPECT_EQ(copy.match_count(), 2);
  EXPECT_EQ(copy.submatch_text(2, 1), "2");
  EXPECT_EQ(copy.pattern(), "(\\d)");
  EXPECT_EQ(first.match_count(), 0);
}

}  // namespace
}  // namespace quorvel::script
