// GBK, UTF-8 and UTF-16 conversions and charset decoding.
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::text {
namespace {

using namespace std::string_literals;

// Little-endian UTF-16 bytes of the given code units.
Bytes le(std::u16string_view units) {
  Bytes bytes;
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST(GbkToUtf16, EndsWithOneZeroUnitUnlessAskedNotTo) {
  EXPECT_EQ(gbk_to_utf16("ab"), "a\0b\0\0\0"s);
  EXPECT_EQ(gbk_to_utf16("ab", true), "a\0b\0"s);
  EXPECT_EQ(gbk_to_utf16("\xD6\xD0"), le(u"\u4E2D") + "\0\0"s);
  EXPECT_EQ(gbk_to_utf16("\x80", true), le(u"\u20AC")) << "0x80 is the euro sign in windows-936";
  EXPECT_EQ(gbk_to_utf16(""), "");
  EXPECT_EQ(gbk_to_utf16("", true), "");
}

TEST(Utf16ToGbk, StopsAtTheFirstZeroUnitAndIgnoresAnOddByte) {
  EXPECT_EQ(utf16_to_gbk("a\0b\0"s).str(), "ab");
  EXPECT_EQ(utf16_to_gbk("a\0\0\0b\0"s).str(), "a");
  EXPECT_EQ(utf16_to_gbk("a\0b\0c"s).str(), "ab");
  EXPECT_EQ(utf16_to_gbk("").str(), "");
  EXPECT_EQ(utf16_to_gbk(le(u"\u20AC")).str(), "\x80");
}

TEST(Utf16ToGbk, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(utf16_to_gbk(le(u"a\u0E01b")).str(), "a?b") << "Thai letter";
  EXPECT_EQ(utf16_to_gbk(le(u"\xD800"
                            "a"))
                .str(),
            "?a")
      << "lone surrogate";
  const std::string emoji = utf16_to_gbk(le(u"\U0001F600")).str();
  EXPECT_FALSE(emoji.empty());
  EXPECT_EQ(emoji.find_first_not_of('?'), std::string::npos);
}

TEST(Utf16ToGbk, ComposesABaseAndItsMarkWhereGbkHasTheCharacter) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"e\u0301", "\xA8\xA6"},        // e + acute: the pinyin letter
      {u"u\u0308\u0304", "\xA8\xB5"},  // u + diaeresis + macron, composed twice
      {u"\u00FC\u0304", "\xA8\xB5"},   // precomposed u-diaeresis + macron
      {u"a\u030A", "a?"},              // GBK has no a-ring: the mark stays apart
      {u"\u0301e", "?e"},              // a mark with no base before it
      {u"\uF92C", "\xFD\x9C"},         // compatibility ideograph kept as it is
  };
  for (const auto& [units, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(expected));
    EXPECT_EQ(utf16_to_gbk(le(units)).str(), expected);
  }
}

TEST(GbkRoundTrip, EveryGbkCharacterComesBackUnchanged) {
  int double_byte_characters = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
      const Bytes utf16 = gbk_to_utf16(character, true);
      if (utf16 == le(u"\uFFFD")) continue;  // not a GBK character
      ++double_byte_characters;
      ASSERT_EQ(utf16.size(), 2u) << std::hex << lead << ' ' << trail;
      ASSERT_EQ(utf16_to_gbk(utf16).str(), character) << std::hex << lead << ' ' << trail;
    }
  }
  EXPECT_GT(double_byte_characters, 21000);
  for (int single = 1; single <= 0x80; ++single) {
    const std::string character(1, static_cast<char>(single));
    EXPECT_EQ(utf16_to_gbk(gbk_to_utf16(character)).str(), character) << single;
  }
}

TEST(InvalidGbk, BecomesReplacementCharactersAndQuestionMarks) {
  EXPECT_EQ(gbk_to_utf16("a\x81", true), le(u"a\uFFFD")) << "lone lead byte at the end";
  EXPECT_EQ(gbk_to_utf16("\x81\x20", true), le(u"\uFFFD ")) << "lead byte with an invalid second byte";
  EXPECT_EQ(utf16_to_gbk(gbk_to_utf16("\x81\x7F"
                                      "a\x81"))
                .str(),
            "?\x7F"
            "a?");
  EXPECT_EQ(gbk_to_utf8("\x81\x20").str(), "\xEF\xBF\xBD ");
}

TEST(MultibyteToUtf16, ReadsTheGivenCodePageAndDefaultsToUtf8) {
  EXPECT_EQ(multibyte_to_utf16("\xE4\xB8\xAD"), le(u"\u4E2D") + "\0\0"s);
  EXPECT_EQ(multibyte_to_utf16("\xD6\xD0", code_page_gbk), le(u"\u4E2D") + "\0\0"s);
  EXPECT_EQ(multibyte_to_utf16("\xD6\xD0", code_page_system), le(u"\u4E2D") + "\0\0"s);
  EXPECT_EQ(multibyte_to_utf16("a\0b"s), "a\0\0\0"s) << "the text ends at its zero byte";
  EXPECT_EQ(multibyte_to_utf16(""), "");
  EXPECT_EQ(multibyte_to_utf16("a", 12345), "") << "unsupported code page";
}

TEST(Utf16ToMultibyte, WritesTheGivenCodePageAndDefaultsToTheSystemOne) {
  const Bytes middle = le(u"\u4E2D") + "\0\0x\0"s;
  EXPECT_EQ(utf16_to_multibyte(middle).str(), "\xD6\xD0");
  EXPECT_EQ(utf16_to_multibyte(middle, code_page_gbk).str(), "\xD6\xD0");
  EXPECT_EQ(utf16_to_multibyte(middle, code_page_utf8).str(), "\xE4\xB8\xAD");
  EXPECT_EQ(utf16_to_multibyte(le(u"\U0001F600"), code_page_utf8).str(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16_to_multibyte(le(u"\xDC00"), code_page_utf8).str(), "\xEF\xBF\xBD");
  EXPECT_EQ(utf16_to_multibyte("").str(), "");
}

TEST(GbkUtf8, ConvertBothWays) {
  EXPECT_EQ(gbk_to_utf8("a\xD6\xD0\x80").str(), "a\xE4\xB8\xAD\xE2\x82\xAC");
  EXPECT_EQ(utf8_to_gbk("a\xE4\xB8\xAD\xE2\x82\xAC").str(), "a\xD6\xD0\x80");
  EXPECT_EQ(utf8_to_gbk("\xE0\xB8\x81").str(), "?") << "Thai letter";
  EXPECT_EQ(utf8_to_gbk("e\xCC\x81").str(), "\xA8\xA6");
  EXPECT_EQ(utf8_to_gbk("a\xFF"
                        "b")
                .str(),
            "a?b")
      << "invalid UTF-8";
  EXPECT_EQ(gbk_to_utf8("").str(), "");
}

struct CharsetCase {
  const char* name;
  Bytes bytes;
  std::string charset;
  std::string expected;
};

TEST(DecodeCharsetToGbk, DecodesByTheDeclaredName) {
  const CharsetCase cases[] = {
      {"utf-8", "\xE4\xB8\xAD!", "utf-8", "\xD6\xD0!"},
      {"upper-case name", "\xE4\xB8\xAD", "UTF-8", "\xD6\xD0"},
      {"big5", "\xA4\xA4", "big5", "\xD6\xD0"},
      {"shift_jis", "\x92\x86", "shift_jis", "\xD6\xD0"},
      {"latin-1", "caf\xE9", "iso-8859-1", "caf\xA8\xA6"},
      {"GBK by name", "\xD6\xD0", "GBK", "\xD6\xD0"},
      {"zero bytes are decoded", "a\0b\0"s, "utf-16le", "ab"},
      {"result ends at the first zero", "a\0b"s, "utf-8", "a"},
      {"empty body", "", "utf-8", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = decode_charset_to_gbk(c.bytes, c.charset);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->str(), c.expected);
  }
}

TEST(DecodeCharsetToGbk, UnknownOrMalformedNamesGiveNothing) {
  const std::string charsets[] = {"no-such-charset", "",      "utf-8,swaplfnl",
                                  "../utf-8",        "utf 8", std::string(100, 'a')};
  for (const std::string& charset : charsets) {
    SCOPED_TRACE(charset);
    EXPECT_FALSE(decode_charset_to_gbk("abc", charset).has_value());
  }
}

}  // namespace
}  // namespace quorvel::text
