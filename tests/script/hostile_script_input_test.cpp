// Input built to hurt: it must end in an empty value or a bounded failure.
#include <gtest/gtest.h>

#include <string>

#include "script/json_object.h"
#include "script/regex_object.h"

namespace quorvel::script {
namespace {

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonObjectHostileInput, NestingDeeperThanTheLimitIsRefused) {
  JsonObject json;
  EXPECT_FALSE(json.parse(nested_arrays(512)).is_empty());
  EXPECT_EQ(json.last_value_text().size(), 1024u);
  EXPECT_TRUE(json.parse(nested_arrays(513)).is_empty());
  EXPECT_TRUE(json.parse(nested_arrays(100'000)).is_empty());
  EXPECT_TRUE(json.parse(std::string(100'000, '[')).is_empty());
  EXPECT_TRUE(json.parse(std::string(100'000, '{') + "\"a\":" + std::string(100'000, '}')).is_empty());
}

TEST(JsonObjectHostileInput, FiftyMebibyteStringIsReadWhole) {
  constexpr std::size_t size = 50u << 20;
  JsonObject json;
  const ScriptValue value = json.parse("{\"a\":\"" + std::string(size, 'x') + "\"}");
  ASSERT_FALSE(value.is_empty());
  EXPECT_EQ(member_text(value, "a").size(), size);
  EXPECT_EQ(json.last_value_text().size(), size + 8);
}

// Bytes that are no GBK: a text that is no JSON gives no value; inside a
// string, a byte pair GBK does not define reads as "?" and is written back as
// U+FFFD, while single bytes the code page maps stay as they are.
TEST(JsonObjectHostileInput, InvalidGbkGivesItsDefinedValue) {
  struct Case {
    const char* json;
    bool empty;
    const char* member_a;
    const char* compact;
    int length;
  };
  const Case cases[] = {
      {"\x81", true, "", "", 1},
      {"\x80\x80\x80", true, "", "", 1},
      {"{\"a\":\"\x81\"}", false, "?", "{\"a\":\"\\ufffd\"}", 1},
      {"{\"a\":\"\xff\xfe\x80\x81\x7f\"}", false, "\xff\xfe\x80?\x7f",
       "{\"a\":\"\xff\xfe\x80\\ufffd\\u007f\"}", 1},
      {"{\"\xfe\xfe\":1}", false, "", "{\"\xfe\xfe\":1}", 1},
      {"[\"\xa1\"]", false, "", "[\"\\ufffd\"]", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    JsonObject json;
    const ScriptValue value = json.parse(c.json);
    EXPECT_EQ(value.is_empty(), c.empty);
    EXPECT_EQ(member_text(value, "a"), c.member_a);
    EXPECT_EQ(json.last_value_text(), c.compact);
    EXPECT_EQ(json.value_length(value), c.length);
  }
  JsonObject json;
  EXPECT_EQ(member_text(json.parse("{\"a\":\"x\x81\"}"), "a").str().substr(0, 1), "x");
}

TEST(RegexObjectHostileInput, CatastrophicBacktrackingEndsInFailure) {
  RegexObject regex;
  EXPECT_FALSE(regex.execute("(a|aa)+$", std::string(200, 'a') + "b"));
  EXPECT_EQ(regex.match_count(), 0);
  EXPECT_FALSE(regex.execute("^(\\w+\\s?)*$", std::string(5000, 'a') + "!"));
}

TEST(RegexObjectHostileInput, DeepRecursionEndsInFailure) {
  RegexObject regex;
  EXPECT_FALSE(regex.execute("^(a|b)*$", std::string(5'000'000, 'a')));
}

// A lead byte without its pair reads as "?"; the single bytes 0xFF and 0x80
// are characters of the code page and stay.
TEST(RegexObjectHostileInput, InvalidGbkSubjectIsMatchedAsSubstitutedText) {
  RegexObject regex;
  const std::string subject = "Plug/\x81\xff\x80.json\",\xfe";
  ASSERT_TRUE(regex.execute("Plug/(.*?)\",", subject));
  ASSERT_EQ(regex.match_count(), 1);
  int position = 0;
  EXPECT_FALSE(regex.submatch_text(1, 1, &position).empty());
  EXPECT_EQ(regex.submatch_text(1, 1), "?\xff\x80.json");
  EXPECT_EQ(position, 5);
  ASSERT_TRUE(regex.execute(".", subject));
  EXPECT_GT(regex.match_count(), 0);
  EXPECT_EQ(regex.match_count(), 16);
  EXPECT_FALSE(regex.replace("$&$&").empty());
  EXPECT_EQ(regex.replace("$&$&"), "PPlluugg//??\xff\xff\x80\x80..jjssoonn\"\",,??");
}

// A pattern with bytes that are no GBK runs and matches nothing in a subject
// holding the same bytes; a range between such bytes does not compile.
TEST(RegexObjectHostileInput, InvalidGbkPatternGivesItsDefinedResult) {
  const std::pair<const char*, bool> cases[] = {
      {"\x81", true}, {"(\xff)", true}, {"[\x80-\x81]", false}, {"\\\x81", true}};
  for (const auto& [pattern, runs] : cases) {
    SCOPED_TRACE(pattern);
    RegexObject regex;
    EXPECT_EQ(regex.execute(pattern, "abc\x81\x40"), runs);
    EXPECT_EQ(regex.match_count(), 0);
    EXPECT_EQ(regex.match_text(1), "");
  }
}

}  // namespace
}  // namespace quorvel::script
