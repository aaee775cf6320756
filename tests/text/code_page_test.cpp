// GBK, UTF-8 and UTF-16 conversions and charset decoding, on ICU (Linux) and
// on the Windows conversion functions. Where the two read malformed input
// differently, a case gives each result and why.
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unicode/unorm2.h>
#endif

namespace quorvel::text {
namespace {

using namespace std::string_literals;

constexpr bool on_windows =
#ifdef _WIN32
    true;
#else
    false;
#endif

// The expected result on the platform the test runs on.
std::string on_this_platform(const std::string& icu, const char* windows) {
  return on_windows && windows != nullptr ? std::string(windows) : icu;
}

// The canonical decomposition of one UTF-16 unit, by the platform's normalizer.
std::u16string decomposed(char16_t unit) {
  char16_t out[8];
#ifdef _WIN32
  const int length = NormalizeString(NormalizationD, reinterpret_cast<const wchar_t*>(&unit), 1,
                                     reinterpret_cast<wchar_t*>(out), 8);
#else
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  const int32_t length = U_SUCCESS(status) ? unorm2_normalize(nfd, &unit, 1, out, 8, &status) : 0;
  if (U_FAILURE(status)) return {};
#endif
  return length > 0 ? std::u16string(out, static_cast<std::size_t>(length)) : std::u16string();
}

// Unicode's default-ignorable characters.
struct Range {
  char32_t first;
  char32_t last;
};
constexpr Range default_ignorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// Little-endian UTF-16 bytes of the given code units.
Bytes le(std::u16string_view units) {
  Bytes bytes;
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST(Utf16Packing, LittleEndianPairsBothWays) {
  const std::u16string units = u"a\u4E2D\0\U0001F600"s;
  const Bytes bytes = "a\0\x2D\x4E\0\0\x3D\xD8\x00\xDE"s;
  EXPECT_EQ(utf16_bytes(units), bytes);
  EXPECT_EQ(utf16_units(bytes), units);
  EXPECT_EQ(utf16_units("a\0b"s), u"a") << "an odd last byte is ignored";
  EXPECT_EQ(utf16_bytes(u""), "");
  EXPECT_EQ(utf16_units(""), u"");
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
  struct Case {
    std::u16string units;
    std::string icu;
    const char* windows = nullptr;  // when it differs
  };
  const Case cases[] = {
      {u"e\u0301", "\xA8\xA6"},  // e + acute: the pinyin letter
      // u + diaeresis + macron: ICU composes twice; the Windows composite check
      // joins a base with the one mark after it, and the macron is left over.
      {u"u\u0308\u0304", "\xA8\xB5", "\xA8\xB9?"},
      {u"\u00FC\u0304", "\xA8\xB5"},  // precomposed u-diaeresis + macron
      {u"a\u030A", "a?"},             // GBK has no a-ring: the mark stays apart
      {u"\u0301e", "?e"},             // a mark with no base before it
      {u"\uF92C", "\xFD\x9C"},        // compatibility ideograph kept as it is
      {u"\u00C0\u0100", "??"},        // no look-alike (à, A) for what GBK lacks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.icu));
    EXPECT_EQ(utf16_to_gbk(le(c.units)).str(), on_this_platform(c.icu, c.windows));
  }
}

TEST(GbkRoundTrip, EveryGbkCharacterComesBackUnchanged) {
  int double_byte_characters = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
      const Bytes utf16 = gbk_to_utf16(character, true);
      // Not a GBK character: ICU reads U+FFFD, Windows its default character.
      if (utf16 == le(on_windows ? u"?" : u"\uFFFD")) continue;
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

// ICU reads a lead byte that no valid second byte follows as U+FFFD on its own
// and the next byte as itself. Windows (as Wine has it) reads a lead byte and
// whatever byte follows as one unknown pair, its default character "?", so a
// space or DEL after a stray lead byte goes with it.
TEST(InvalidGbk, BecomesReplacementCharactersAndQuestionMarks) {
  EXPECT_EQ(gbk_to_utf16("a\x81", true), le(on_windows ? u"a?" : u"a\uFFFD")) << "lone lead byte at the end";
  EXPECT_EQ(gbk_to_utf16("\x81\x20", true), le(on_windows ? u"?" : u"\uFFFD "))
      << "lead byte with an invalid second byte";
  EXPECT_EQ(utf16_to_gbk(gbk_to_utf16("\x81\x7F"
                                      "a\x81"))
                .str(),
            on_windows ? "?a?"
                       : "?\x7F"
                         "a?");
  EXPECT_EQ(gbk_to_utf8("\x81\x20").str(), on_windows ? "?" : "\xEF\xBF\xBD ");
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

struct ConversionCase {
  const char* name;
  Text (*convert)(std::string_view);
  std::string input;
  std::string icu;
  const char* windows = nullptr;  // when it differs
};

// Readers skip the conversion for ASCII text; that is only sound while every
// byte below 0x80 is the same character in both encodings.
TEST(GbkUtf8, AsciiTextIsItsOwnConversion) {
  std::string every_ascii_byte;
  for (int byte = 1; byte < 0x80; ++byte) every_ascii_byte.push_back(static_cast<char>(byte));
  EXPECT_TRUE(is_ascii(every_ascii_byte));
  EXPECT_EQ(gbk_to_utf8(every_ascii_byte), Text(every_ascii_byte));
  EXPECT_EQ(utf8_to_gbk(every_ascii_byte), Text(every_ascii_byte));
  EXPECT_TRUE(is_ascii(""));
  for (const std::string_view other : {"\x80", "a\xff", "\xb6\xcc"}) EXPECT_FALSE(is_ascii(other)) << other;
}

// Overlong forms, surrogates and cut sequences are malformed, whatever ICU would make of them.
TEST(GbkUtf8, Utf8Validity) {
  for (const char* valid : {"", "abc", "中文", "\xF0\x9F\x98\x80", "e\xCC\x81"})
    EXPECT_TRUE(is_utf8(valid)) << valid;
  for (const char* invalid : {"\xFF", "\xE4\xB8", "\xC0\xAF", "\xED\xA0\x80", "a\x80"})
    EXPECT_FALSE(is_utf8(invalid)) << invalid;
}

TEST(GbkUtf8, InvalidAndUnmappableInput) {
  const ConversionCase cases[] = {
      // A stray lead byte: U+FFFD on ICU, which reads the next byte as itself;
      // Windows takes the next byte into one unknown pair and gives "?" for it
      // (see InvalidGbk).
      {"lone lead byte at the end", gbk_to_utf8, "a\x81", "a\xEF\xBF\xBD", "a?"},
      {"lone lead byte alone", gbk_to_utf8, "\xD6", "\xEF\xBF\xBD", "?"},
      {"lead byte before DEL", gbk_to_utf8, "\x81\x7F", "\xEF\xBF\xBD\x7F", "?"},
      {"lead byte before a digit", gbk_to_utf8, "\x81\x30\x81\x30",
       "\xEF\xBF\xBD"
       "0\xEF\xBF\xBD"
       "0",
       "??"},
      {"ideographic space then lone lead", gbk_to_utf8, "\xA1\xA1\x81", "\xE3\x80\x80\xEF\xBF\xBD",
       "\xE3\x80\x80?"},
      {"0xFF", gbk_to_utf8, "\xFF\xFF", "\xEF\xA3\xB5\xEF\xA3\xB5"},
      {"user-defined area", gbk_to_utf8, "\xFE\xFE\xA2\xE3", "\xEE\x93\x85\xEE\x9D\xAC"},
      {"euro sign", gbk_to_utf8, "\x80", "\xE2\x82\xAC"},
      {"first GBK-only character", gbk_to_utf8, "\x81\x40", "\xE4\xB8\x82"},

      {"invalid byte", utf8_to_gbk,
       "a\xFF"
       "b",
       "a?b"},
      {"lone continuation bytes", utf8_to_gbk, "\x80\xBF\x80", "???"},
      {"overlong slash", utf8_to_gbk, "\xC0\xAF", "??"},
      // A malformed sequence: ICU gives one "?" for each part that could not
      // begin to be a character (Unicode's maximal subparts); Windows (as Wine
      // has it) reads a lead byte with the continuation bytes it allows as one
      // bad sequence, so fewer.
      {"overlong three bytes", utf8_to_gbk, "\xE0\x80\x80", "???", "??"},
      {"overlong four bytes", utf8_to_gbk, "\xF0\x80\x80\x80", "????", "???"},
      {"truncated at the end", utf8_to_gbk, "\xE4\xB8", "?"},
      {"truncated before ASCII", utf8_to_gbk,
       "\xE4\xB8"
       "A",
       "?A"},
      {"truncated four bytes", utf8_to_gbk, "\xF0\x9F\x98", "?"},
      {"lone lead surrogate", utf8_to_gbk, "\xED\xA0\x80", "???", "??"},
      {"lone trail surrogate", utf8_to_gbk, "\xED\xB0\x80", "???", "??"},
      {"surrogate pair encoded apart", utf8_to_gbk, "\xED\xA0\xBD\xED\xB8\x80", "??????", "????"},
      {"above U+10FFFF", utf8_to_gbk, "\xF4\x90\x80\x80", "????", "???"},
      {"five-byte form", utf8_to_gbk, "\xF8\x88\x80\x80\x80", "?????"},
      {"bytes never in UTF-8", utf8_to_gbk, "\xF5\x80\xFE\xFF", "????"},
      {"replacement character", utf8_to_gbk, "\xEF\xBF\xBD", "?"},
      {"noncharacter", utf8_to_gbk, "\xEF\xBF\xBF", "?"},
      // Beyond the BMP: one "?" on ICU; one for each UTF-16 unit on Windows.
      {"emoji", utf8_to_gbk, "\xF0\x9F\x98\x80", "?", "??"},
      {"no-break space", utf8_to_gbk, "\xC2\xA0", "?"},
      {"C1 control", utf8_to_gbk, "\xC2\x80", "?"},
      {"byte-order marks", utf8_to_gbk,
       "\xEF\xBB\xBF"
       "a\xEF\xBB\xBF"
       "b",
       "?a?b"},
      {"only a byte-order mark", utf8_to_gbk, "\xEF\xBB\xBF", "?"},
      {"zero-width space", utf8_to_gbk, "\xE2\x80\x8B", "?"},
      {"language tag", utf8_to_gbk, "\xF3\xA0\x80\x81", "?", "??"},
      {"mark after an invalid byte", utf8_to_gbk, "e\xFF\xCC\x81", "e??"},
      {"mark after a lone surrogate", utf8_to_gbk, "e\xED\xA0\x80\xCC\x81", "e????", "e???"},
      {"mark cut off at the end", utf8_to_gbk, "e\xCC", "e?"},
      {"mark with no base", utf8_to_gbk, "\xCC\x81", "?"},
      {"byte-order mark before a character", utf8_to_gbk, "\xEF\xBB\xBF\xE4\xB8\xAD", "?\xD6\xD0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.convert(c.input).str(), on_this_platform(c.icu, c.windows));
  }
}

// Texts that mix the given pieces at random; long ones reach far past any
// buffer the conversions use internally.
class RandomPieces final {
 public:
  std::string text(const std::vector<std::string>& pieces, std::size_t size) {
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string result;
    while (result.size() < size) result += pieces[pick(engine_)];
    return result;
  }

 private:
  std::mt19937 engine_{20240917};
};

const std::size_t random_text_sizes[] = {1, 7, 100, 5000, 70000, 300000};

TEST(GbkUtf8, GbkToUtf8AgreesWithTheRouteThroughUtf16) {
  const std::vector<std::string> pieces = {
      "a",        " ",        "\xD6\xD0", "\xB9\xFA", "\xA8\xA6", "\x80",     "\xFF",     "\x81",
      "\x81\x30", "\x81\x7F", "\xA1\xA1", "\xFE\xFE", "\xA6\xC1", "\xA7\xA1", "\x81\x40",
  };
  RandomPieces random;
  for (const std::size_t size : random_text_sizes) {
    for (int round = 0; round < 4; ++round) {
      const std::string gbk = random.text(pieces, size);
      SCOPED_TRACE(testing::Message() << size << " bytes, round " << round);
      ASSERT_EQ(gbk_to_utf8(gbk).str(), utf16_to_multibyte(gbk_to_utf16(gbk), code_page_utf8).str());
    }
  }
}

TEST(GbkUtf8, Utf8ToGbkAgreesWithTheRouteThroughUtf16) {
  const std::vector<std::string> plain = {
      "a",
      " ",
      "\xE4\xB8\xAD",
      "\xE2\x82\xAC",
      "\xC3\xA9",
      "\xD0\x81",
      "\xE3\x81\x8C",
      "\xE0\xB8\x81",
      "\xF0\x9F\x98\x80",
      "\xEF\xBB\xBF",
      "\xE2\x80\x8B",
      "\xEF\xBF\xBD",
      "\xFF",
      "\x80",
      "\xE4\xB8",
      "\xED\xA0\x80",
      "\xC0\xAF",
      "\xF4\x90\x80\x80",
      "\xEF\xA4\xAC",
      "\xCC\x83",
      "\xE3\x82\x98",
  };
  // Combining marks (acute, diaeresis, macron, caron, the kana voicing mark)
  // and bases they join.
  std::vector<std::string> with_marks = plain;
  for (const char* mark :
       {"\xCC\x81", "\xCC\x88", "\xCC\x84", "\xCC\x8C", "\xE3\x82\x99", "e", "u", "\xE3\x81\x8B"})
    with_marks.push_back(mark);
  RandomPieces random;
  for (const std::vector<std::string>* pieces : {&plain, &std::as_const(with_marks)}) {
    for (const std::size_t size : random_text_sizes) {
      for (int round = 0; round < 4; ++round) {
        const std::string utf8 = random.text(*pieces, size);
        SCOPED_TRACE(testing::Message()
                     << (pieces == &plain ? "plain, " : "with marks, ") << size << " bytes, round " << round);
        ASSERT_EQ(utf8_to_gbk(utf8).str(), utf16_to_gbk(multibyte_to_utf16(utf8)).str());
      }
    }
  }
  // One mark far into a long text, after everything else was plain.
  const std::string late_mark = random.text(plain, 200000) + "e\xCC\x81";
  EXPECT_EQ(utf8_to_gbk(late_mark).str(), utf16_to_gbk(multibyte_to_utf16(late_mark)).str());
  EXPECT_TRUE(utf8_to_gbk(late_mark).str().ends_with("\xA8\xA6"));
}

TEST(GbkUtf8, Utf8ToGbkComposesAMarkAtAnyPlaceInALongText) {
  const std::pair<std::string, std::string> cases[] = {
      {"e\xCC\x81", "\xA8\xA6"},                 // e + acute
      {"\xE3\x81\x8B\xE3\x82\x99", "\xA4\xAC"},  // ka + the kana voicing mark
  };
  for (const auto& [decomposed, composed] : cases) {
    for (std::size_t before = 0; before < 2100; ++before) {
      const std::size_t after = 2100 - before;
      SCOPED_TRACE(testing::Message() << testing::PrintToString(composed) << " after " << before << " bytes");
      ASSERT_EQ(utf8_to_gbk(std::string(before, 'a') + decomposed + std::string(after, 'a')).str(),
                std::string(before, 'a') + composed + std::string(after, 'a'));
      ASSERT_EQ(utf8_to_gbk(std::string(before, 'a') + decomposed).str(),
                std::string(before, 'a') + composed);
    }
  }
}

// Long texts are converted a part at a time; no part may end inside a
// character or between a base and the mark that joins it, however the text
// runs: only Chinese, only kana with voicing marks, only accented letters.
TEST(GbkUtf8, LongTextsComeThroughWhole) {
  const std::pair<std::string, std::string> runs[] = {
      {"\xE4\xB8\xAD", "\xD6\xD0"},                                               // 中
      {"\xE3\x81\x8B\xE3\x82\x99", "\xA4\xAC"},                                   // か + voicing mark
      {"e\xCC\x81", "\xA8\xA6"},                                                  // e + acute
      {"\xF0\x9F\x98\x80\xE4\xB8\xAD", on_windows ? "??\xD6\xD0" : "?\xD6\xD0"},  // emoji, then 中
  };
  for (const auto& [utf8, gbk] : runs) {
    SCOPED_TRACE(testing::PrintToString(gbk));
    for (const std::size_t skew : {0, 1, 2}) {
      std::string long_utf8(skew, 'a');
      std::string long_gbk(skew, 'a');
      for (int i = 0; i < 150000 / static_cast<int>(utf8.size()); ++i) {
        long_utf8 += utf8;
        long_gbk += gbk;
      }
      ASSERT_EQ(utf8_to_gbk(long_utf8).str(), long_gbk);
      EXPECT_EQ(utf16_to_gbk(multibyte_to_utf16(long_utf8)).str(), long_gbk);
      EXPECT_EQ(utf16_to_gbk(gbk_to_utf16(long_gbk)).str(), long_gbk);
      if (utf8 == "\xE4\xB8\xAD") {
        EXPECT_EQ(gbk_to_utf8(long_gbk).str(), long_utf8);
      }
    }
  }
}

// Every GBK character that Unicode also spells as a base with marks (pinyin
// letters, voiced kana, ...) comes out of its decomposed form unchanged, by
// every conversion into GBK.
TEST(ConversionsIntoGbk, ComposeEveryDecomposedGbkCharacter) {
  int decomposable = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
      const Bytes utf16 = gbk_to_utf16(character, true);
      if (utf16.size() != 2 || utf16 == le(on_windows ? u"?" : u"\uFFFD")) continue;
      const std::u16string decomposed_units = decomposed(utf16_units(utf16)[0]);
      if (decomposed_units.size() < 2) continue;  // unchanged, or a singleton
      // The Windows composite check joins one mark to its base (see above).
      if (on_windows && decomposed_units.size() > 2) continue;
      ++decomposable;
      const std::string utf8 = utf16_to_multibyte(le(decomposed_units), code_page_utf8).str();
      SCOPED_TRACE(testing::Message() << std::hex << lead << ' ' << trail);
      EXPECT_EQ(utf8_to_gbk(utf8).str(), character);
      EXPECT_EQ(utf8_to_gbk("x" + utf8 + "x").str(), "x" + character + "x");
      EXPECT_EQ(utf16_to_gbk(le(decomposed_units)).str(), character);
      EXPECT_EQ(decode_charset_to_gbk(utf8, "utf-8")->str(), character);
    }
  }
  EXPECT_GT(decomposable, 50);
}

// What a conversion into GBK may join to the character before it: combining
// marks and the second halves of GBK characters that compose from a pair.
TEST(ConversionsIntoGbk, TellWhichCharactersMayJoinThePreviousOne) {
  const struct {
    char32_t character;
    bool icu;
    bool windows;
  } cases[] = {
      {U'\u0301', true, true},    // combining acute
      {U'\u0304', true, true},    // combining macron
      {U'\u3099', true, true},    // kana voicing mark
      {U'\u309B', false, false},  // its spacing form
      {U'\u00B4', false, false},  // spacing acute
      {U'e', false, false},
      {U'\u00E9', false, false},
      {U'\u4E2D', false, false},
      // A Thai vowel sign: no combining class, so ICU says no; Windows knows it
      // only as a nonspacing mark and says yes, which escapes more, never less.
      {U'\u0E31', false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.character));
    EXPECT_EQ(may_join_previous(c.character), on_windows ? c.windows : c.icu);
  }
}

// Zero-width spaces and joiners, direction marks, the byte-order mark, variation
// selectors, tags, ...: each one, by every route into GBK, either is a character
// GBK holds or becomes "?", never nothing. One "?" on ICU; Windows writes one
// for each UTF-16 unit, so two for a character beyond the BMP (the tags).
TEST(ConversionsIntoGbk, EveryDefaultIgnorableCharacterBecomesAQuestionMark) {
  struct Route {
    const char* name;
    std::string (*convert)(std::u16string_view units);
  };
  static const Route routes[] = {
      {"utf16_to_gbk", [](std::u16string_view units) { return utf16_to_gbk(le(units)).str(); }},
      {"utf16_to_multibyte",
       [](std::u16string_view units) { return utf16_to_multibyte(le(units), code_page_gbk).str(); }},
      {"utf8_to_gbk",
       [](std::u16string_view units) {
         return utf8_to_gbk(utf16_to_multibyte(le(units), code_page_utf8)).str();
       }},
      {"decode_charset_to_gbk", [](std::u16string_view units) {
         return decode_charset_to_gbk(utf16_to_multibyte(le(units), code_page_utf8), "utf-8")->str();
       }}};
  int ignorable = 0;
  for (const Range& range : default_ignorable) {
    for (char32_t c = range.first; c <= range.last; ++c) {
      ++ignorable;
      std::u16string character;
      if (c <= 0xFFFF) {
        character.push_back(static_cast<char16_t>(c));
      } else {
        character.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        character.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      }
      const std::string held = utf16_to_gbk(le(character)).str();
      const bool gbk_holds =
          held.find_first_not_of('?') != std::string::npos && gbk_to_utf16(held, true) == le(character);
      const std::string expected = gbk_holds ? held : std::string(on_windows ? character.size() : 1, '?');
      // Plain text, and text that takes the composing path (a mark after a base).
      for (const std::u16string& before : {std::u16string(u"a"), std::u16string(u"e\u0301")}) {
        for (const Route& route : routes) {
          SCOPED_TRACE(testing::Message() << route.name << " U+" << std::hex << static_cast<unsigned>(c));
          ASSERT_EQ(route.convert(before + character + u"b"), route.convert(before) + expected + "b");
        }
      }
    }
  }
  EXPECT_GT(ignorable, 4000);
}

}  // namespace
}  // namespace quorvel::text
