/*
 * Checks how JsonObject parses GBK text into a ScriptValue and how that value reads back: as one
 * member's text, as the compact text of the whole, or as a length plus one. A parse also sets the
 * object's last value, which last_value_text writes out, while values returned earlier stay
 * readable. Member text and compact text follow different rules for numbers, arrays and invisible
 * characters, so each has its own tables. Expected texts with Chinese characters are written in
 * UTF-8 and pass through gbk before they are compared. The last test holds the one-step
 * parse_member_text to the result of parse followed by member_text.
 */
#include "script/json_object.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gbk_literal.h"

namespace quorvel::script {
namespace {

using testing::gbk;

TEST(JsonObject, ReadsMembersAndWritesTheCompactForm) {
  JsonObject json;
  const ScriptValue value = json.parse(gbk("{\"Name\":\"短网址\",\"API\":{\"Type\":\"GET\"}}"));
  ASSERT_FALSE(value.is_empty());
  EXPECT_EQ(member_text(value, "Name"), gbk("短网址"));
  EXPECT_EQ(json.last_value_text(), gbk("{\"Name\":\"短网址\",\"API\":{\"Type\":\"GET\"}}"));
  // Writing out the returned value by hand must give the same text as asking for the last value.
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
  // Blanks, tabs and line ends between tokens go, but the blank inside the name "API Path" belongs
  // to the string and stays. Members keep the order of the document, not an alphabetical one.
  EXPECT_EQ(json.last_value_text(), gbk("{\"Name\":\"某短链\",\"Version\":2,\"Author\":\"ZR\",\"API\":{"
                                        "\"Type\":\"POST\",\"Data\":\"url=$Url$"
                                        "\",\"API Path\":\"https://s.example/api\"}}"));
  EXPECT_EQ(member_text(value, "Version"), "2");
}

TEST(JsonObject, ReplyKeysAreReadAsTopLevelMembers) {
  struct Case {
    const char* reply;
    const char* key;
    const char* text;
  };
  // A name that matches exactly wins even over an earlier one that differs in letter case:
  // "SHORTURL" comes first, yet "shortUrl" is read. Without an exact match the first one that
  // differs only in case is taken, so "ShortURL" beats "shorturl". Only the top level is searched:
  // a "url" inside "data" gives empty text, just as a null does.
  for (const Case& c : {
           Case{"{\"Parameter\":\"https://p.example/1\"}", "Parameter", "https://p.example/1"},
           Case{"{\"tinyurl\":\"T\",\"shortUrl\":\"S\"}", "tinyurl", "T"},
           Case{"{\"shortUrl\":\"https://s.example/a\"}", "shortUrl", "https://s.example/a"},
           Case{"{\"shorturl\":\"lower\"}", "shortUrl", "lower"},
           Case{"{\"SHORTURL\":\"first\",\"shortUrl\":\"exact\"}", "shortUrl", "exact"},
           Case{"{\"ShortURL\":\"first\",\"shorturl\":\"second\"}", "shortUrl", "first"},
           Case{"{\"url_short\":\"U\",\"url\":\"long\"}", "url_short", "U"},
           Case{"{\"code\":0,\"url\":\"https://u.example/\\/x\"}", "url", "https://u.example//x"},
           Case{"{\"list\":[\"https://t.cn/x\"]}", "list", "https://t.cn/x"},
           Case{"{\"list\":[\"a\",{\"b\":1}]}", "list", "a,{\"b\":1}"},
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
  // Member text carries no quotes and has its escapes decoded. The integer 12345678901234567890
  // keeps all its digits here, whereas the compact form rounds it to 12345678901234567000. An
  // object reads as its compact JSON, while null and an empty array read as empty text.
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
           Case{"[]", ""},
       }) {
    JsonObject json;
    const ScriptValue value = json.parse("{\"m\":" + std::string(c.json) + "}");
    EXPECT_EQ(member_text(value, "m"), gbk(c.text)) << c.json;
  }
}

TEST(JsonObject, RepeatedKeyKeepsItsFirstPlaceAndLastValue) {
  JsonObject json;
  // The second "a" overwrites the value 1 with 3 but stays ahead of "b", where the name first
  // stood.
  const ScriptValue value = json.parse("{\"a\":1,\"b\":2,\"a\":3}");
  EXPECT_EQ(json.last_value_text(), "{\"a\":3,\"b\":2}");
  EXPECT_EQ(member_text(value, "a"), "3");

  // The later value replaces the earlier one whole, even when the kind changes: the array [1]
  // gives way to the object {"c":[3]} and nothing is merged. The same holds inside the nested
  // object, where "x" goes from 1 to [2].
  json.parse("{\"a\":[1],\"b\":{\"x\":1,\"x\":[2]},\"a\":{\"c\":[3]}}");
  EXPECT_EQ(json.last_value_text(), "{\"a\":{\"c\":[3]},\"b\":{\"x\":[2]}}");
}

TEST(JsonObject, TextThatIsNotJsonGivesEmptyValues) {
  // Besides replies that are plain text or HTML, this covers near misses: a missing brace, text
  // after the document, single quotes, a trailing comma and half of a surrogate pair. Each is
  // refused as a whole, so no member can be read from the part before the error.
  for (const char* text : {"", "ERROR", "<html><body>502</body></html>", "{\"a\":1", "{\"a\":1} trailing",
                           "{'a':1}", "[1,]", "{\"a\":\"\\ud800\"}"}) {
    JsonObject json;
    const ScriptValue value = json.parse(text);
    EXPECT_TRUE(value.is_empty()) << text;
    EXPECT_EQ(member_text(value, "a"), "");
    EXPECT_EQ(json.last_value_text(), "");
    // An empty value has length 0, which is reported as 1.
    EXPECT_EQ(json.value_length(value), 1);
  }
}

TEST(JsonObject, MemberOfAValueThatIsNoObjectIsEmpty) {
  JsonObject json;
  // The name "0" would be an index into the array or the string in a script; here only objects
  // have members to read.
  for (const char* text : {"[1,2]", "\"a\"", "3", "null"}) {
    EXPECT_EQ(member_text(json.parse(text), "0"), "") << text;
  }
}

TEST(JsonObject, SecondParseReplacesTheLastValueAndTheFirstStaysReadable) {
  JsonObject json;
  const ScriptValue first = json.parse("{\"a\":\"one\"}");
  const ScriptValue second = json.parse("{\"a\":\"two\"}");
  // The first value is read only after the second parse, which shows that it does not depend on
  // the object's last value.
  EXPECT_EQ(member_text(first, "a"), "one");
  EXPECT_EQ(member_text(second, "a"), "two");
  EXPECT_EQ(json.last_value_text(), "{\"a\":\"two\"}");
  EXPECT_EQ(json.value_text(first), "{\"a\":\"one\"}");

  // A failed parse clears the last value instead of leaving the previous one, yet the value
  // returned by the earlier parse still reads.
  json.parse("not json");
  EXPECT_EQ(json.last_value_text(), "");
  EXPECT_EQ(member_text(second, "a"), "two");
}

TEST(JsonObject, ValueLengthIsTheLengthPlusOne) {
  struct Case {
    const char* json;
    int length_plus_one;
  };
  // Arrays count elements and strings count UTF-16 units. An object counts by its "length" member
  // if that is a number, with the fraction cut off: 2.9 becomes 2 and is reported as 3. The string
  // "5" does not count, so the result is 1. A huge length such as 1e300 stops at the largest int,
  // with the added one already included, so the sum cannot overflow. Other values have length 0.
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
  // A default ScriptValue that came from no parse counts as empty too.
  EXPECT_EQ(JsonObject().value_length(ScriptValue()), 1);
}

TEST(JsonObject, MemberNamesInGbk) {
  JsonObject json;
  const ScriptValue value = json.parse(gbk("{\"名称\":\"值\"}"));
  // The name is handed over in GBK, the same encoding as the document.
  EXPECT_EQ(member_text(value, gbk("名称")), gbk("值"));
}

TEST(JsonObject, ArraysReadAsTheirElementsJoinedByCommas) {
  struct Case {
    const char* json;
    const char* text;
  };
  // A null element adds no text but keeps its comma, so [null,null] gives ",". An inner array is
  // joined first and then placed: [4,[]] gives "4,", [3,[4,[]]] gives "3,4,", and with "1,2"
  // before it and an empty array after it the whole is "1,2,3,4,,". Commas inside an element are
  // not marked, so "b,c" cannot be told from two elements.
  for (const Case& c : {
           Case{"[]", ""},
           Case{"[\"https://t.cn/x\"]", "https://t.cn/x"},
           Case{"[\"a\",\"b,c\",\"\"]", "a,b,c,"},
           Case{"[null]", ""},
           Case{"[null,null]", ","},
           Case{"[1,-2.5,true,false,null]", "1,-2.5,true,false,"},
           Case{"[12345678901234567890,1e21,1.5e-7]", "12345678901234567890,1e+21,1.5e-7"},
           Case{"[[1,2],[3,[4,[]]],[]]", "1,2,3,4,,"},                    // nested arrays flatten
           Case{"[{\"a\":1},{\"b\":[1,2]}]", "{\"a\":1},{\"b\":[1,2]}"},  // objects stay JSON
           Case{R"(["\u4e2d"])", "中"},
       }) {
    JsonObject json;
    EXPECT_EQ(member_text(json.parse("{\"m\":" + std::string(c.json) + "}"), "m"), gbk(c.text)) << c.json;
  }
}

TEST(JsonObject, ArrayOfAHundredThousandElementsReadsWhole) {
  std::string array = "[";
  std::string joined;
  // The JSON source and the expected text grow side by side. Even indexes are bare numbers and odd
  // ones quoted strings, so the source starts [0,"s1",2 and the joined text 0,s1,2.
  for (int i = 0; i < 100'000; ++i) {
    const std::string element = i % 2 ? "\"s" + std::to_string(i) + "\"" : std::to_string(i);
    array += (i ? "," : "") + element;
    joined += (i ? "," : "") + (i % 2 ? "s" + std::to_string(i) : std::to_string(i));
  }
  array += "]";
  JsonObject json;
  const ScriptValue value = json.parse("{\"list\":" + array + "}");
  EXPECT_EQ(member_text(value, "list"), joined);
  EXPECT_EQ(json.last_value_text(), "{\"list\":" + array + "}");
  // The array itself is parsed here, giving 100,000 elements plus one.
  EXPECT_EQ(json.value_length(json.parse(array)), 100'001);
}

// Every number is a double, written as a script writes it.
TEST(JsonObject, CompactTextWritesNumbersAsAScriptDoes) {
  struct Case {
    const char* json;
    const char* compact;
  };
  // Digits are the shortest that read back as the same double, filled up with zeros:
  // 12345678901234567890 becomes 12345678901234567000. The exponent form starts at 1e21 and, for
  // small numbers, below 0.000001. The source 999999999999999999999 already rounds to 1e21 and so
  // crosses that edge. Negative zero loses its sign.
  for (const Case& c : {
           Case{"0", "0"},
           Case{"-0", "0"},
           Case{"-0.0", "0"},
           Case{"-1e-400", "0"},  // underflows to -0
           Case{"1.0", "1"},
           Case{"1e2", "100"},
           Case{"-12.5", "-12.5"},
           Case{"0.1", "0.1"},
           Case{"123456.789", "123456.789"},
           Case{"1e17", "100000000000000000"},
           Case{"100000000000000000", "100000000000000000"},
           Case{"9007199254740993", "9007199254740992"},  // beyond 2^53: the nearest double
           Case{"-9007199254740993", "-9007199254740992"},
           Case{"12345678901234567890", "12345678901234567000"},
           Case{"18446744073709551615", "18446744073709552000"},
           Case{"123e18", "123000000000000000000"},
           Case{"999999999999999999999", "1e+21"},
           Case{"1e21", "1e+21"},
           Case{"1.5e300", "1.5e+300"},
           Case{"1.7976931348623157e308", "1.7976931348623157e+308"},  // largest double
           Case{"0.000001", "0.000001"},
           Case{"1e-7", "1e-7"},
           Case{"1.5e-7", "1.5e-7"},
           Case{"-0.0000012345", "-0.0000012345"},
           Case{"2.2250738585072014e-308", "2.2250738585072014e-308"},  // smallest normal
           Case{"5e-324", "5e-324"},                                    // smallest subnormal
       }) {
    JsonObject json;
    ASSERT_FALSE(json.parse(std::string("[") + c.json + "]").is_empty()) << c.json;
    EXPECT_EQ(json.last_value_text(), std::string("[") + c.compact + "]") << c.json;
  }
  // Beyond the double range the parser refuses the document.
  for (const char* beyond : {"[1e400]", "[-1e309]"}) EXPECT_TRUE(JsonObject().parse(beyond).is_empty());
}

// Quote, backslash and control characters, and the invisible characters of a
// fixed set, are escaped; every other character stands as it is (or as "?"
// where GBK cannot hold it). Each range is checked at its edges.
TEST(JsonObject, CompactTextEscapesControlAndInvisibleCharacters) {
  struct Case {
    const char* json;     // the string's JSON source
    const char* compact;  // UTF-8, compared in GBK
  };
  // A row puts the first and last character of an escaped range between their neighbours outside
  // it. In the row for U+0600 to U+0604, U+05FF and U+0605 come out as "?" because GBK lacks them,
  // while the two inside stay as escapes.
  for (const Case& c : {
           Case{R"("q\"b\\s/")", R"("q\"b\\s/")"}, Case{R"("\b\t\n\f\r")", R"("\b\t\n\f\r")"},
           Case{R"("\u0000\u0001\u000b\u001f\u0020")", R"("\u0000\u0001\u000b\u001f ")"},
           Case{R"("\u007e\u007f\u0080\u009f")", R"("~\u007f\u0080\u009f")"}, Case{R"("\u00a0")", "\"?\""},
           Case{R"("\u00ac\u00ad\u00ae")", R"("¬\u00ad®")"},
           Case{R"("\u05ff\u0600\u0604\u0605")", R"("?\u0600\u0604?")"},
           Case{R"("\u070e\u070f\u0710")", R"("?\u070f?")"},
           Case{R"("\u17b3\u17b4\u17b5\u17b6")", R"("?\u17b4\u17b5?")"},
           Case{R"("\u200b\u200c\u200f\u2010")", R"("?\u200c\u200f‐")"},
           Case{R"("\u2027\u2028\u202f\u2030")", R"("‧\u2028\u202f‰")"},
           Case{R"("\u205f\u2060\u206f\u2070")", R"("?\u2060\u206f?")"},
           Case{R"("\ufefe\ufeff\uff01")", R"("?\ufeff！")"},
           Case{R"("\uffef\ufff0\ufffd\uffff")", R"("?\ufff0\ufffd\uffff")"},
           Case{R"("\ud83d\ude00")", "\"?\""},  // outside the BMP: not in the set
       }) {
    JsonObject json;
    // The same string serves as name and as value, so both are held to the same escaping.
    ASSERT_FALSE(json.parse(std::string("{") + c.json + ":" + c.json + "}").is_empty()) << c.json;
    EXPECT_EQ(json.last_value_text(), gbk(std::string("{") + c.compact + ":" + c.compact + "}")) << c.json;
  }
}

// Member names holding bytes that are no GBK character read as U+FFFD, which the
// compact text escapes: written out and parsed again, they stay apart from
// names that hold a real question mark.
TEST(JsonObject, CompactTextOfInvalidGbkNamesParsesBackUnchanged) {
  for (const char* document :
       {"{\"\x81\":1,\"?\":2}", "{\"a\x81\":1,\"a\xfe\":2,\"a?\":3}", "{\"\x81\":{\"?\":1,\"\x82\":2}}"}) {
    JsonObject json;
    ASSERT_FALSE(json.parse(document).is_empty()) << document;
    const text::Text compact = json.last_value_text();
    JsonObject again;
    // Had an invalid name been written as a plain "?", it would equal the real "?" beside it; this
    // parse would then fold the two into one member and lose a value.
    ASSERT_FALSE(again.parse(compact).is_empty()) << compact.str();
    EXPECT_EQ(again.last_value_text(), compact);
  }
  JsonObject json;
  json.parse("{\"\x81\":1,\"?\":2}");
  EXPECT_EQ(json.last_value_text(), "{\"\\ufffd\":1,\"?\":2}");
}

TEST(JsonObject, MemberTextTurnsInvisibleCharactersIntoQuestionMarks) {
  JsonObject json;
  const ScriptValue value = json.parse(R"({"a":"x\u200by\u200dz\ufeff"})");
  // Member text never escapes. U+200D and U+FEFF, which the compact text would write as escapes,
  // become "?" here, as does U+200B, which is outside the escaped set.
  EXPECT_EQ(member_text(value, "a"), "x?y?z?");
}

// Conversion into GBK joins a letter and a following mark where GBK has the
// pair (n and U+0301 make ń); a mark right after an escape must not join the
// escape's last letter, or the compact text no longer parses.
TEST(JsonObject, CompactTextKeepsMarksAfterAnEscapeApart) {
  struct Case {
    const char* json;
    const char* compact;
  };
  const Case cases[] = {
      {R"({"a":"\n\u0301"})", R"({"a":"\n\u0301"})"},
      {R"({"a":"x\u200e\u0301y"})", R"({"a":"x\u200e\u0301y"})"},
      {R"({"\n\u0316\u0301":1})", R"({"\n\u0316\u0301":1})"},
      {R"({"a":"\t\ud834\udd65"})", R"({"a":"\t\ud834\udd65"})"},
  };
  for (const Case& c : cases) {
    JsonObject json;
    ASSERT_FALSE(json.parse(c.json).is_empty()) << c.json;
    EXPECT_EQ(json.last_value_text(), c.compact) << c.json;
    // Parsing the output again must succeed and must yield the same text, so the compact form is
    // stable.
    JsonObject again;
    EXPECT_FALSE(again.parse(json.last_value_text()).is_empty()) << c.json;
    EXPECT_EQ(again.last_value_text(), json.last_value_text()) << c.json;
  }
  // Away from an escape the pair still joins, as everywhere else.
  JsonObject json;
  json.parse(R"({"a":"n\u0301"})");
  EXPECT_EQ(json.last_value_text(), gbk(R"({"a":"ń"})"));
}

// The one-pass reading a generation uses must read every member exactly as a
// parse followed by member_text does, whatever the document holds.
TEST(JsonObject, ParseMemberTextReadsAsParseThenMemberText) {
  struct Case {
    // A std::string, not a char pointer, because one document holds a zero byte followed by more
    // text. A pointer would end at that byte and turn the row into a valid document.
    std::string json;
    std::string name;
  };
  const Case cases[] = {
      {R"({"url":"https://s.example/a"})", "url"},
      {R"({"URL":"https://s.example/a","url":"b"})", "url"},
      {R"({"Url":"ascii"})", "url"},
      {gbk(R"({"url":"短网址"})"), "url"},
      {gbk(R"({"名称":"值"})"), gbk("名称")},
      {R"({"url":"x\u200by"})", "url"},
      {R"({"url":"a\u0000b"})", "url"},
      {R"({"url":12.50})", "url"},
      {R"({"url":["a",{"b":1},[2,3]]})", "url"},
      {R"({"url":{"b":"c"}})", "url"},
      {R"({"url":null})", "url"},
      {R"({"other":"x"})", "url"},
      {R"(["url"])", "url"},
      {R"({"url":"a")", "url"},
      {std::string(R"({"url":"a"})") + '\0' + "tail", "url"},
      {"\x81{\"url\":\"a\"}", "url"},
      {"", "url"},
  };
  for (const Case& c : cases) {
    JsonObject json;
    // The expected text is computed by the two-step path rather than written down, so a change to
    // how members are read has to reach both paths.
    EXPECT_EQ(parse_member_text(c.json, c.name), member_text(json.parse(c.json), c.name)) << c.json;
  }
}

}  // namespace
}  // namespace quorvel::script
