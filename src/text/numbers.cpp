// Numbers and character codes as text.
#include "text/numbers.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace quorvel::text {

Text hex_text(int number) {
  char digits[16];
  // A negative number prints as its two's complement bits: -1 gives FFFFFFFF.
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned int>(number));
  return Text(digits);
}

int char_code(std::string_view text, int position) {
  if (position < 1 || static_cast<std::size_t>(position) > text.size()) return 0;
  // Bytes from 0x80 up come out negative: 0xD6 gives -42.
  return static_cast<signed char>(text[static_cast<std::size_t>(position) - 1]);
}

// Only the low eight bits count, so -42 gives byte 0xD6 again.
Text char_of_code(int code) { return Text(std::string(1, static_cast<char>(code & 0xFF))); }

Text number_to_text(int number) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  // to_chars writes no terminator, so the length comes from where it stopped.
  return Text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// to_chars is the "%.13g" form without the current locale's decimal separator.
Text number_to_text(double number) {
  char digits[64];
  // Thirteen significant digits drop rounding noise: 0.1 + 0.2 gives 0.3, while 1e13 takes
  // exponent form, 1e+13.
  const auto result = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::general, 13);
  if (result.ec != std::errc()) return Text();
  return Text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

}  // namespace quorvel::text
