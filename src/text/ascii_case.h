// ASCII-only letter folding: the only case folding Quorvel's text operations do.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::text::detail {

constexpr bool is_ascii_letter(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

constexpr unsigned char fold_ascii(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// True when a and b (of equal length) differ only in the case of ASCII letters.
bool equal_folding_ascii(const char* a, const char* b, std::size_t length);

}  // namespace quorvel::text::detail
