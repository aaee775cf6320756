// An own service's key hidden in every spelling a service may echo it in.
#include "core/key_mask.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::core {
namespace {

// A key with what each encoding spells differently: a reserved character, a
// slash, a space, a quote and a non-ASCII letter (é is C3 A9 in UTF-8).
constexpr std::string_view key = "k&/ y\"\xC3\xA9";

struct Spelling {
  const char* name;
  std::string text;
  std::string hidden;
};

TEST(KeyMask, HidesEverySpellingOfTheKey) {
  const std::vector<Spelling> spellings = {
      {"as it stands", "a=k&/ y\"\xC3\xA9;", "a=********;"},
      {"percent, upper case", "?key=k%26%2F%20y%22%C3%A9&u=1", "?key=********&u=1"},
      {"percent, lower case", "?key=k%26%2f%20y%22%c3%a9&u=1", "?key=********&u=1"},
      {"every byte escaped", "%6B%26%2F%20%79%22%C3%A9", "********"},
      {"form, + for space", "k%26%2F+y%22%C3%A9", "********"},
      {"mixed escapes", "k&%2f+y\"%c3%A9", "********"},
      {"JSON escapes", R"({"key":"k&\/ y\"é"})", R"({"key":"********"})"},
      {"JSON \\u escapes", R"("\u006b&/ y\"\u00E9")", R"("********")"},
      {"twice", "k&/ y\"\xC3\xA9 and k%26%2f+y%22%c3%a9", "******** and ********"},
      {"a part of it is no key", "k&/ y\"e and k%26%2F", "k&/ y\"e and k%26%2F"},
      {"a broken escape", "k%2&/ y\"\xC3\xA9", "k%2&/ y\"\xC3\xA9"},
  };
  for (const Spelling& spelling : spellings) {
    SCOPED_TRACE(spelling.name);
    EXPECT_EQ(without_key(key, spelling.text), spelling.hidden);
  }
}

TEST(KeyMask, KeysWithEscapesAndCharactersBeyondTheBasicPlane) {
  EXPECT_EQ(without_key("50%off", "a 50%off b 50%25off c 50%25OFF"), "a ******** b ******** c 50%25OFF");
  EXPECT_EQ(without_key("a\\b", R"(a\b a\\b a%5cb)"), "******** ******** ********");
  // U+1F600 in UTF-8, and as a JSON string's surrogate pair.
  EXPECT_EQ(without_key("x\xF0\x9F\x98\x80", R"(x\ud83d\ude00 x%F0%9F%98%80)"), "******** ********");
  EXPECT_EQ(without_key("", "nothing hidden"), "nothing hidden");
}

TEST(KeyMask, HidesEachKeyItHolds) {
  KeyMask mask;
  EXPECT_EQ(mask.hidden("one two"), "one two");
  mask.add("one");
  KeyMask other;
  other.add("two");
  mask.add(other);
  mask.add("");
  EXPECT_EQ(mask.hidden("one two three"), "******** ******** three");
  text::Text text("two%20");
  mask.hide(text);
  EXPECT_EQ(text, "********%20");
}

}  // namespace
}  // namespace quorvel::core
