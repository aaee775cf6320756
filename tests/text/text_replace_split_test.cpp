// replace_text and split_text at their edges.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "text/replace.h"
#include "text/split.h"

namespace quorvel::text {
namespace {

// Runs replace_text and split_text through tables of edge cases. Both step through the text by
// characters, so a byte that is the second half of a double-byte character is not matched, and
// after each match the stepping begins afresh at the next byte. Optional fields in the tables
// separate an absent argument from zero or a negative number, which have meanings of their own.
struct ReplaceCase {
  const char* name;
  std::string text;
  std::string sought;
  std::string replacement;
  std::optional<int> start;
  std::optional<int> count;
  bool case_sensitive;
  std::string expected;
};

// A count of 0 replaces nothing, while an absent or negative count replaces all. Text before the
// start is kept in the result: start 3 turns "aXbXc" into "aXb-c". In the restart row, 0xD6
// matches at byte 1 and stepping resumes at byte 2, where 0xD0 now pairs with 'a'. The replacement
// row with a zero byte loses everything after "ax" because the result is a Text.
const ReplaceCase replace_cases[] = {
    {"ignores case by default", "aXbXc", "x", "-", std::nullopt, std::nullopt, false, "a-b-c"},
    {"case_sensitive finds nothing", "aXbXc", "x", "-", std::nullopt, std::nullopt, true, "aXbXc"},
    {"count 1", "aXbXc", "x", "-", std::nullopt, 1, false, "a-bXc"},
    {"count 0 replaces none", "aXbXc", "x", "-", std::nullopt, 0, false, "aXbXc"},
    {"negative count replaces all", "aXbXc", "x", "-", std::nullopt, -1, false, "a-b-c"},
    {"INT_MIN count replaces all", "aXbXc", "x", "-", std::nullopt, INT_MIN, false, "a-b-c"},
    {"INT_MAX count", "aXbXc", "x", "-", std::nullopt, INT_MAX, false, "a-b-c"},
    {"start 3", "aXbXc", "x", "-", 3, std::nullopt, false, "aXb-c"},
    {"start below 1 counts as 1", "aXbXc", "x", "-", INT_MIN, std::nullopt, false, "a-b-c"},
    {"start on the last byte", "aXbXc", "c", "-", 5, std::nullopt, false, "aXbX-"},
    {"start past the end", "aXbXc", "x", "-", 6, std::nullopt, false, "aXbXc"},
    {"INT_MAX start", "aXbXc", "x", "-", INT_MAX, std::nullopt, false, "aXbXc"},
    {"empty text", "", "x", "-", std::nullopt, std::nullopt, false, ""},
    {"empty sought", "abc", "", "-", std::nullopt, std::nullopt, false, "abc"},
    {"empty replacement deletes", "a-b-c", "-", "", std::nullopt, std::nullopt, false, "abc"},
    {"replacement is not rescanned", "aa", "a", "aa", std::nullopt, std::nullopt, false, "aaaa"},
    {"occurrences do not overlap", "aaa", "aa", "b", std::nullopt, std::nullopt, false, "ba"},
    {"second byte is not matched",
     "\xB0"
     "aa",
     "a", "-", std::nullopt, std::nullopt, false,
     "\xB0"
     "a-"},
    {"double-byte sought", "x\xD6\xD0y\xD6\xD0", "\xD6\xD0", "Z", std::nullopt, std::nullopt, true, "xZyZ"},
    {"the walk restarts after an occurrence",
     "\xD6\xD0"
     "a",
     "\xD6", "X", std::nullopt, std::nullopt, true,
     "X\xD0"
     "a"},
    {"lone lead byte at the end is kept", "ab\xD6", "b", "c", std::nullopt, std::nullopt, false, "ac\xD6"},
    {"zero byte in the replacement ends the text", "abc", "b", std::string("x\0y", 3), std::nullopt,
     std::nullopt, false, "ax"},
};

TEST(ReplaceText, EdgeCases) {
  for (const auto& c : replace_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(replace_text(c.text, c.sought, c.replacement, c.start, c.count, c.case_sensitive).str(),
              c.expected);
  }
}

TEST(ReplaceText, DefaultsReplaceEveryOccurrenceIgnoringCase) {
  EXPECT_EQ(replace_text("a$URL$b$url$", "$Url$", "X"), Text("aXbX"));
  // Leaving out the replacement deletes each occurrence.
  EXPECT_EQ(replace_text("a,b", ","), Text("ab"));
}

TEST(SplitText, DefaultsToCommaWithoutLimit) { EXPECT_EQ(split_text("a,b;c"), (TextList{"a", "b;c"})); }

struct SplitCase {
  const char* name;
  std::string text;
  std::string delimiter;
  // Absent means no limit; zero and negative values give no parts at all.
  std::optional<int> max_parts;
  std::vector<std::string> expected;
};

// A delimiter at the very end adds no empty part, though leading and doubled ones do: "a,,b,"
// gives a, empty, b, and "," alone gives one empty part. Reaching max_parts discards the
// remainder, so "a,b,c" with 2 gives a and b, not a and "b,c". Matching is case-sensitive, unlike
// the default of replace_text. In "\xB0,a,b" the first comma belongs to the character begun by
// 0xB0 and does not split.
const SplitCase split_cases[] = {
    {"empty part kept, none after a trailing delimiter", "a,,b,", ",", std::nullopt, {"a", "", "b"}},
    {"leading delimiter", ",a", ",", std::nullopt, {"", "a"}},
    {"only a delimiter", ",", ",", std::nullopt, {""}},
    {"max_parts drops the rest", "a,b,c", ",", 2, {"a", "b"}},
    {"max_parts 1", "a,b,c", ",", 1, {"a"}},
    {"max_parts equal to the parts", "a,b,c", ",", 3, {"a", "b", "c"}},
    {"INT_MAX max_parts", "a,b,c", ",", INT_MAX, {"a", "b", "c"}},
    {"max_parts 0", "a,b", ",", 0, {}},
    {"negative max_parts", "a,b", ",", -1, {}},
    {"INT_MIN max_parts", "a,b", ",", INT_MIN, {}},
    {"empty text", "", ",", std::nullopt, {}},
    {"empty delimiter gives the whole text", "a,b", "", std::nullopt, {"a,b"}},
    {"no delimiter in the text", "abc", ",", std::nullopt, {"abc"}},
    {"several-byte delimiter", "a::b::", "::", std::nullopt, {"a", "b"}},
    {"case matters", "aXbxc", "x", std::nullopt, {"aXb", "c"}},
    {"second byte is not a delimiter", "\xB0,a,b", ",", std::nullopt, {"\xB0,a", "b"}},
    {"the walk restarts after a delimiter",
     "\xD6\xD0"
     "a\xD0"
     "a",
     "\xD6",
     std::nullopt,
     {"",
      "\xD0"
      "a\xD0"
      "a"}},
};

TEST(SplitText, EdgeCases) {
  for (const auto& c : split_cases) {
    SCOPED_TRACE(c.name);
    const TextList parts = split_text(c.text, c.delimiter, c.max_parts);
    // Parts are unwrapped to std::string so that they compare directly with the table's plain
    // strings.
    std::vector<std::string> bytes;
    for (const Text& part : parts) bytes.push_back(part.str());
    EXPECT_EQ(bytes, c.expected);
  }
}

}  // namespace
}  // namespace quorvel::text
