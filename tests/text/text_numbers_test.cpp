// Numbers and character codes as text.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "text/numbers.h"

namespace quorvel::text {
namespace {

// Checks the conversions between numbers, byte codes and text. Integers and hexadecimal are
// compared with fixed strings at the limits of int, while doubles are compared with what snprintf
// prints. char_code and char_of_code work on single bytes, the first returning them as signed
// values.
TEST(HexText, UpperCaseWithoutPaddingAndTwosComplementForNegatives) {
  const std::pair<int, const char*> cases[] = {
      {0, "0"},
      {9, "9"},
      {10, "A"},
      {255, "FF"},
      {-1, "FFFFFFFF"},
      {INT_MIN, "80000000"},
      {INT_MAX, "7FFFFFFF"},
  };
  for (const auto& [number, expected] : cases) EXPECT_EQ(hex_text(number).str(), expected) << number;
}

TEST(CharCode, SignedByteOrZeroOutsideTheText) {
  EXPECT_EQ(char_code("abc"), 97);
  EXPECT_EQ(char_code("abc", 3), 99);
  // 0xD6 is 214, and as a signed byte 214 - 256 = -42; 0xD0 gives -48 in the same way.
  EXPECT_EQ(char_code("\xD6\xD0"), -42);
  EXPECT_EQ(char_code("\xD6\xD0", 2), -48);
  for (const int position : {4, 0, -1, INT_MIN, INT_MAX})
    EXPECT_EQ(char_code("abc", position), 0) << position;
  EXPECT_EQ(char_code(""), 0);
}

TEST(CharOfCode, KeepsTheLowEightBits) {
  EXPECT_EQ(char_of_code(65).str(), "A");
  // 0x141 keeps only 0x41, which is 65.
  EXPECT_EQ(char_of_code(0x141).str(), "A");
  EXPECT_EQ(char_of_code(-1).str(), "\xFF");
  // A zero byte ends a Text at once, so code 0, and 256 whose low eight bits are 0, give empty
  // text.
  EXPECT_EQ(char_of_code(0).str(), "");
  EXPECT_EQ(char_of_code(256).str(), "");
}

TEST(NumberToText, Integers) {
  EXPECT_EQ(number_to_text(0).str(), "0");
  EXPECT_EQ(number_to_text(-5).str(), "-5");
  EXPECT_EQ(number_to_text(INT_MIN).str(), "-2147483648");
  EXPECT_EQ(number_to_text(INT_MAX).str(), "2147483647");
}

TEST(NumberToText, FloatingPointInThirteenSignificantDigits) {
  EXPECT_EQ(number_to_text(3.0).str(), "3");
  // 1e12 and 1e13 lie on either side of the switch to exponent form at thirteen digits, as 0.0001
  // and 1e-5 do for small values. 9999999999999.5 needs a fourteenth digit, so rounding carries it
  // up to 1e+13.
  const double values[] = {0.0,  -0.0, 0.1,    1.0 / 3,  -2.5,  1e20,    1e-5, 123456789012345.0,
                           1e13, 1e12, 0.0001, 1.5e-300, 1e308, 6.02e23, -7.0, 9999999999999.5};
  for (const double value : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.13g", value);
    EXPECT_EQ(number_to_text(value).str(), expected) << expected;
  }
}

}  // namespace
}  // namespace quorvel::text
