/*
 * Turns percent-encoded text back into bytes in one left-to-right pass, so a decoded % is not read
 * again: %2541 gives %41, not A.
 */
#include "support/percent_decoding.h"

#include <charconv>

namespace quorvel::testing {

std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned byte = 0;
    const char* digits = text.data() + i + 1;
    // from_chars stops at the first character that is no hexadecimal digit, so its end reaches
    // digits + 2 only when both are.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2) {
      out += static_cast<char>(byte);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace quorvel::testing
