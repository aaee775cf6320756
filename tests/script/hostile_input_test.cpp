// Input built to hurt: it must end in an empty value or a bounded failure.
#include <gtest/gtest.h>

#include <string>

#include "script/json_object.h"
#include "script/regex_object.h"

namespace quorvel::script {
namespace {

// The depth counts on each side, so a depth of 2 gives "[[]]" and the text is twice the depth in
// bytes.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonObjectHostileInput, NestingDeeperThanTheLimitIsRefused) {
  JsonObject json;
  // 512 levels is the deepest nesting accepted and 513 the first refused. The input is already
  // compact, so 512 opening and 512 closing brackets come back as 1024 bytes.
  EXPECT_FALSE(json.parse(nested_arrays(512)).is_empty());
  EXPECT_EQ(json.last_value_text().size(), 1024u);
  EXPECT_TRUE(json.parse(nested_arrays(513)).is_empty());
  EXPECT_TRUE(json.parse(nested_arrays(100'000)).is_empty());
  // Brackets that never close must be refused too, without the depth using up the stack.
  EXPECT_TRUE(json.parse(std::string(100'000, '[')).is_empty());
  EXPECT_TRUE(json.parse(std::string(100'000, '{') + "\"a\":" + std::string(100'000, '}')).is_empty());
}

TEST(JsonObjectHostileInput, FiftyMebibyteStringIsReadWhole) {
  constexpr std::size_t size = 50u << 20;
  JsonObject json;
  const ScriptValue value = json.parse("{\"a\":\"" + std::string(size, 'x') + "\"}");
  ASSERT_FALSE(value.is_empty());
  EXPECT_EQ(member_text(value, "a").size(), size);
  // The 8 extra bytes are the six of {"a":" before the string and the two of "} after it.
  EXPECT_EQ(json.last_value_text().size(), size + 8);
}

TEST(JsonObjectHostileInput, InvalidGbkNeverCrashes) {
  for (const char* text : {"\x81", "{\"a\":\"\x81\"}", "{\"a\":\"\xff\xfe\x80\x81\x7f\"}", "{\"\xfe\xfe\":1}",
                           "[\"\xa1\"]", "\x80\x80\x80"}) {
    JsonObject json;
    const ScriptValue value = json.parse(text);
    // The results are dropped: these calls only have to return, also when the parse gave an empty
    // value.
    member_text(value, "a");
    json.last_value_text();
    json.value_length(value);
  }
  JsonObject json;
  EXPECT_EQ(member_text(json.parse("{\"a\":\"x\x81\"}"), "a").str().substr(0, 1), "x");
}

TEST(RegexObjectHostileInput, CatastrophicBacktrackingEndsInFailure) {
  RegexObject regex;
  // The run of a's splits into ones and twos in exponentially many ways, and the final b defeats
  // each. False tells a run that was given up from one that found nothing, which returns true.
  EXPECT_FALSE(regex.execute("(a|aa)+$", std::string(200, 'a') + "b"));
  EXPECT_EQ(regex.match_count(), 0);
  EXPECT_FALSE(regex.execute("^(\\w+\\s?)*$", std::string(5000, 'a') + "!"));
}

TEST(RegexObjectHostileInput, DeepRecursionEndsInFailure) {
  RegexObject regex;
  // The subject does fit the pattern, so false here means that the run hit a bound over five
  // million repeats of the group.
  EXPECT_FALSE(regex.execute("^(a|b)*$", std::string(5'000'000, 'a')));
}

TEST(RegexObjectHostileInput, InvalidGbkSubjectIsMatchedAsSubstitutedText) {
  RegexObject regex;
  const std::string subject = "Plug/\x81\xff\x80.json\",\xfe";
  ASSERT_TRUE(regex.execute("Plug/(.*?)\",", subject));
  ASSERT_EQ(regex.match_count(), 1);
  int position = 0;
  EXPECT_FALSE(regex.submatch_text(1, 1, &position).empty());
  // The group starts right after the five bytes of "Plug/".
  EXPECT_EQ(position, 5);
  ASSERT_TRUE(regex.execute(".", subject));
  EXPECT_GT(regex.match_count(), 0);
  EXPECT_FALSE(regex.replace("$&$&").empty());
}

TEST(RegexObjectHostileInput, InvalidGbkPatternNeverCrashes) {
  for (const char* pattern : {"\x81", "(\xff)", "[\x80-\x81]", "\\\x81"}) {
    RegexObject regex;
    // The result is ignored because a pattern may or may not compile; reading matches must work
    // after either outcome.
    regex.execute(pattern, "abc\x81\x40");
    regex.match_count();
    regex.match_text(1);
  }
}

}  // namespace
}  // namespace quorvel::script
