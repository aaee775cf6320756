#include "script/json_object.h"

#include <gtest/gtest.h>

#include <string>

#include "gbk_literal.h"
#include "text/text_helpers.h"

namespace quorvel::script {
namespace {

using testing::gbk;

// How the catalogue takes the API object out of a document: the compact text
// between the first `API":` and the next closing brace, with the brace put back.
ScriptValue cut_api_object(std::string_view document) {
  JsonObject whole;
  whole.parse(document);
  const text::Text api_text = text::text_between(whole.last_value_text(), "API\":", "}") + "}";
  JsonObject api;
  return api.parse(api_text);
}

TEST(JsonObject, ReadsMembersAndWritesTheCompactForm) {
  JsonObject json;
  const ScriptValue value = json.parse(gbk("{\"Name\":\"短网址\",\"API\":{\"Type\":\"GET\"}}"));
  ASSERT_FALSE(value.is_empty());
  EXPECT_EQ(member_text(value, "Name"), gbk("短网址"));
  EXPECT_EQ(json.last_value_text(), gbk("{\"Name\":\"短网址\",\"API\":{\"Type\":\"GET\"}}"));
  EXPECT_EQ(json.value_text(value), json.last_value_text());
}

TEST(JsonObject, DocumentOverManyLinesBecomesCompactInDocumentOrder) {
  JsonObject json;
  const ScriptValue value =
      json.parse(gbk("{\r\n"
                     "  \"Name\" : \"某短链\" ,\n"
                     "\t\"Version\" :\t2,\n"
                     "  \"Author\" : \"ZR\",\n"
                     "  \"API\" : {\n"
                     "    \"Type\" : \"POST\",\n"
                     "    \"Data\" : \"url=$Url$\",\n"
                     "    \"API Path\" : \"https://s.example/api\"\n"
                     "  }\n"
                     "}\n"));
  EXPECT_EQ(json.last_value_text(), gbk("{\"Name\":\"某短链\",\"Version\":2,\"Author\":\"ZR\",\"API\":{"
                                        "\"Type\":\"POST\",\"Data\":\"url=$Url$"
                                        "\",\"API Path\":\"https://s.example/api\"}}"));
  EXPECT_EQ(member_text(value, "Version"), "2");
}

TEST(JsonObject, ApiObjectCutFromTheCompactForm) {
  const ScriptValue api = cut_api_object(
      "{ \"Name\": \"n\",\n  \"API\": { \"Type\": \"GET\", \"Data\": \"$Url$\",\n \"API Path\": "
      "\"http://x/?u=\" },"
      "\n  \"OldAPI\": \"ignored\" }");
  EXPECT_EQ(member_text(api, "Type"), "GET");
  EXPECT_EQ(member_text(api, "Data"), "$Url$");
  EXPECT_EQ(member_text(api, "API Path"), "http://x/?u=");
}

TEST(JsonObject, ApiObjectThatCannotBeCutGivesNoValue) {
  for (const char* document : {
           "{\"OldAPI\":\"x\",\"API\":{\"Type\":\"GET\"}}",  // a longer key ending in API stands first
           "{\"API\":{\"Type\":\"GET\",\"Extra\":{\"a\":1},\"Data\":\"d\"}}",  // nested object
           "{\"API\":{\"Type\":\"GET\",\"Data\":\"{$Url$}\"}}",  // closing brace inside a string
           "{\"Name\":\"no api\"}",
       }) {
    EXPECT_TRUE(cut_api_object(document).is_empty()) << document;
  }
}

TEST(JsonObject, ReplyKeysAreReadAsTopLevelMembers) {
  struct Case {
    const char* reply;
    const char* key;
    const char* text;
  };
  for (const Case& c : {
           Case{"{\"Parameter\":\"https://p.example/1\"}", "Parameter", "https://p.example/1"},
           Case{"{\"tinyurl\":\"T\",\"shortUrl\":\"S\"}", "tinyurl", "T"},
           Case{"{\"shortUrl\":\"https://s.example/a\"}", "shortUrl", "https://s.example/a"},
           Case{"{\"shorturl\":\"lower\"}", "shortUrl", "lower"},
           Case{"{\"SHORTURL\":\"first\",\"shortUrl\":\"exact\"}", "shortUrl", "exact"},
           Case{"{\"ShortURL\":\"first\",\"shorturl\":\"second\"}", "shortUrl", "first"},
           Case{"{\"url_short\":\"U\",\"url\":\"long\"}", "url_short", "U"},
           Case{"{\"code\":0,\"url\":\"https://u.example/\\/x\"}", "url", "https://u.example//x"},
           Case{"{\"list\":[\"a\",{\"b\":1}]}", "list", "[\"a\",{\"b\":1}]"},
           Case{"{\"data\":{\"url\":\"U\"}}", "url", ""},
           Case{"{\"url\":null}", "url", ""},
       }) {
    JsonObject json;
    EXPECT_EQ(member_text(json.parse(c.reply), c.key), c.text) << c.reply;
  }
}

TEST(JsonObject, MemberValuesAsText) {
  struct Case {
    const char* json;  // UTF-8
    const char* text;  // UTF-8, compared in GBK
  };
  for (const Case& c : {
           Case{"\"plain\"", "plain"},
           Case{"\"q\\\"b\\\\n\\n\"", "q\"b\\n\n"},
           Case{"\"\\u4e2d\\u6587\"", "中文"},
           Case{"\"\\ud83d\\ude00\"", "?"},  // GBK has no emoji
           Case{"42", "42"},
           Case{"-7", "-7"},
           Case{"12345678901234567890", "12345678901234567890"},
           Case{"1.5", "1.5"},
           Case{"0.1", "0.1"},
           Case{"1.0", "1"},
           Case{"1e2", "100"},
           Case{"-0.0", "0"},
           Case{"1e21", "1e+21"},
           Case{"true", "true"},
           Case{"false", "false"},
           Case{"null", ""},
           Case{"{ \"a\" : [ 1 , 2 ] }", "{\"a\":[1,2]}"},
           Case{"[]", "[]"},
       }) {
    JsonObject json;
    const ScriptValue value = json.parse("{\"m\":" + std::string(c.json) + "}");
    EXPECT_EQ(member_text(value, "m"), gbk(c.text)) << c.json;
  }
}

TEST(JsonObject, RepeatedKeyKeepsItsFirstPlaceAndLastValue) {
  JsonObject json;
  const ScriptValue value = json.parse("{\"a\":1,\"b\":2,\"a\":3}");
  EXPECT_EQ(json.last_value_text(), "{\"a\":3,\"b\":2}");
  EXPECT_EQ(member_text(value, "a"), "3");

  json.parse("{\"a\":[1],\"b\":{\"x\":1,\"x\":[2]},\"a\":{\"c\":[3]}}");
  EXPECT_EQ(json.last_value_text(), "{\"a\":{\"c\":[3]},\"b\":{\"x\":[2]}}");
}

TEST(JsonObject, TextThatIsNotJsonGivesEmptyValues) {
  for (const char* text : {"", "ERROR", "<html><body>502</body></html>", "{\"a\":1", "{\"a\":1} trailing",
                           "{'a':1}", "[1,]", "{\"a\":\"\\ud800\"}"}) {
    JsonObject json;
    const ScriptValue value = json.parse(text);
    EXPECT_TRUE(value.is_empty()) << text;
    EXPECT_EQ(member_text(value, "a"), "");
    EXPECT_EQ(json.last_value_text(), "");
    EXPECT_EQ(json.value_length(value), 1);
  }
}

TEST(JsonObject, MemberOfAValueThatIsNoObjectIsEmpty) {
  JsonObject json;
  for (const char* text : {"[1,2]", "\"a\"", "3", "null"}) {
    EXPECT_EQ(member_text(json.parse(text), "0"), "") << text;
  }
}

TEST(JsonObject, SecondParseReplacesTheLastValueAndTheFirstStaysReadable) {
  JsonObject json;
  const ScriptValue first = json.parse("{\"a\":\"one\"}");
  const ScriptValue second = json.parse("{\"a\":\"two\"}");
  EXPECT_EQ(member_text(first, "a"), "one");
  EXPECT_EQ(member_text(second, "a"), "two");
  EXPECT_EQ(json.last_value_text(), "{\"a\":\"two\"}");
  EXPECT_EQ(json.value_text(first), "{\"a\":\"one\"}");

  json.parse("not json");
  EXPECT_EQ(json.last_value_text(), "");
  EXPECT_EQ(member_text(second, "a"), "two");
}

TEST(JsonObject, ValueLengthIsTheLengthPlusOne) {
  struct Case {
    const char* json;
    int length_plus_one;
  };
  for (const Case& c : {
           Case{"[1,2,3]", 4},
           Case{"[]", 1},
           Case{"\"abcde\"", 6},
           Case{"\"中文\"", 3},
           Case{"\"\\ud83d\\ude00\"", 3},  // one character outside the BMP counts two units
           Case{"{\"a\":1}", 1},
           Case{"{\"length\":5}", 6},
           Case{"{\"length\":2.9}", 3},
           Case{"{\"length\":\"5\"}", 1},
           Case{"{\"length\":1e300}", 2147483647},
           Case{"42", 1},
           Case{"null", 1},
       }) {
    JsonObject json;
    EXPECT_EQ(json.value_length(json.parse(gbk(c.json))), c.length_plus_one) << c.json;
  }
  EXPECT_EQ(JsonObject().value_length(ScriptValue()), 1);
}

TEST(JsonObject, MemberNamesInGbk) {
  JsonObject json;
  const ScriptValue value = json.parse(gbk("{\"名称\":\"值\"}"));
  EXPECT_EQ(member_text(value, gbk("名称")), gbk("值"));
}

}  // namespace
}  // namespace quorvel::script
