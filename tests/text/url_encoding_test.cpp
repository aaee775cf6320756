// url_encode with both flags.
#include "text/url_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::text {
namespace {

// Checks url_encode under both of its flags, and percent_encode, which takes the set of bytes to
// encode as an argument. A table covers typical inputs; two further tests run through the byte
// values to pin down exactly which ones stay as they are. With as_utf8 the text is converted
// before it is encoded, so the two bytes D6 D0 come out as three escapes.
struct EncodeCase {
  std::string text;
  bool keep_alphanumerics;
  bool as_utf8;
  std::string expected;
};

TEST(UrlEncode, EncodesEveryByteUnlessKept) {
  // With keep_alphanumerics, hyphen and full stop stay too, but underscore and tilde are still
  // encoded. Without it even letters and digits become escapes.
  const EncodeCase cases[] = {
      {"a b", false, false, "%61%20%62"},
      {"a b", true, false, "a%20b"},
      {"-._~", true, false, "-.%5F%7E"},
      {"/:+", true, false, "%2F%3A%2B"},
      {"AZaz09", true, false, "AZaz09"},
      {"AZaz09", false, false, "%41%5A%61%7A%30%39"},
      {"\t\n", false, false, "%09%0A"},
      {"\xD6\xD0", false, false, "%D6%D0"},
      {"\xD6\xD0", true, false, "%D6%D0"},
      {"\xD6\xD0", false, true, "%E4%B8%AD"},
      {"\xD6\xD0"
       "a",
       true, true, "%E4%B8%ADa"},
      {"\x80", false, true, "%E2%82%AC"},
      {"\xFF\x01", false, false, "%FF%01"},
      {"", false, false, ""},
      {"", true, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + (c.keep_alphanumerics ? " keep" : "") +
                 (c.as_utf8 ? " utf8" : ""));
    EXPECT_EQ(url_encode(c.text, c.keep_alphanumerics, c.as_utf8).str(), c.expected);
  }
}

TEST(UrlEncode, KeepsExactlyHyphenFullStopDigitsAndAsciiLetters) {
  std::string every_byte;
  // Starting at 1 gives 255 bytes, the number used in the size check below.
  for (int b = 1; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  const std::string encoded = url_encode(every_byte, true).str();
  std::string kept;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {
      // Skips the two hex digits; the loop's own increment passes the '%'. This works because a
      // '%' in the input is itself encoded, so each one in the output begins an escape.
      i += 2;
    } else {
      kept.push_back(encoded[i]);
    }
  }
  // The bytes went in ascending order, so the kept ones come out in ascending order as well.
  EXPECT_EQ(kept, "-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // 64 kept bytes plus 191 escapes of three bytes make 637.
  EXPECT_EQ(encoded.size(), kept.size() + 3 * (255 - kept.size()));
}

TEST(PercentEncode, SpacesAndNonAsciiLeaveEveryOtherByte) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    // '%' is not in this set, so escapes already present in an address pass through and are not
    // encoded twice.
    if (b == ' ' || b >= 0x80) {
      static constexpr char hex[] = "0123456789ABCDEF";
      // The high four bits come first: 0xE4 gives 'E', then '4'.
      expected += {'%', hex[b >> 4], hex[b & 0xF]};
    } else {
      expected.push_back(static_cast<char>(b));
    }
  }
  EXPECT_EQ(percent_encode(every_byte, PercentEncoded::spaces_and_non_ascii), expected);
  EXPECT_EQ(percent_encode("a b/%\xE4\xB8\xAD?q", PercentEncoded::spaces_and_non_ascii),
            "a%20b/%%E4%B8%AD?q");
  EXPECT_EQ(percent_encode("", PercentEncoded::every_byte), "");
}

}  // namespace
}  // namespace quorvel::text
