// Letter case: ASCII only, the one case folding Quorvel does in every layer.
// Bytes other than A-Z and a-z, GBK bytes included, never change.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text.h"

namespace quorvel::text {

constexpr bool is_ascii_letter(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

constexpr unsigned char lower_ascii(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

constexpr unsigned char upper_ascii(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix);
// The offset of the first occurrence of sought (byte for byte, not by GBK
// characters), or npos.
std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view sought);

// -1, 0 or 1; without case_sensitive, ASCII letters compare regardless of case.
int compare_text(std::string_view a, std::string_view b, bool case_sensitive);
// ASCII letters in upper case; the second byte of a double-byte character stays.
Text upper_text(std::string_view text);

}  // namespace quorvel::text
