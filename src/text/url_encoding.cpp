#include "text/url_encoding.h"

#include <array>
#include <cstring>

#include "text/code_page.h"
#include "text/large_buffer.h"

namespace quorvel::text {

namespace {

// What each byte becomes: up to three characters, padded to four so that every
// byte is written with one fixed-size store and the output advances by its
// length. No branch per byte, so mixed input encodes as fast as uniform input.
struct PercentTable {
  std::array<std::array<char, 4>, 256> code{};
  std::array<unsigned char, 256> length{};
};

constexpr bool stays_as_is(int b) {
  return (b >= 0x2D && b <= 0x39 && b != 0x2F) || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

constexpr PercentTable make_percent_table(bool keep_alphanumerics) {
  constexpr char hex_digits[] = "0123456789ABCDEF";
  PercentTable table;
  for (int b = 0; b < 256; ++b) {
    if (keep_alphanumerics && stays_as_is(b)) {
      table.code[b] = {static_cast<char>(b), 0, 0, 0};
      table.length[b] = 1;
    } else {
      table.code[b] = {'%', hex_digits[b >> 4], hex_digits[b & 0xF], 0};
      table.length[b] = 3;
    }
  }
  return table;
}

constexpr PercentTable encode_all = make_percent_table(false);
constexpr PercentTable keep_alphanumerics_table = make_percent_table(true);

// Input is encoded in chunks through a small buffer that stays in cache, so the
// result is written once, into storage reserved once.
constexpr std::size_t chunk_size = 4096;

}  // namespace

Text url_encode(std::string_view text, bool keep_alphanumerics, bool as_utf8) {
  if (text.empty()) return Text();
  Text utf8;
  if (as_utf8) utf8 = gbk_to_utf8(text);
  const std::string_view input = as_utf8 ? utf8.view() : text;
  const PercentTable& table = keep_alphanumerics ? keep_alphanumerics_table : encode_all;

  std::string encoded;
  reserve_large(encoded, 3 * input.size());
  char buffer[3 * chunk_size + 1];  // +1: the last four-byte store may reach one past
  for (std::size_t begin = 0; begin < input.size(); begin += chunk_size) {
    const std::string_view chunk = input.substr(begin, chunk_size);
    char* out = buffer;
    for (const char c : chunk) {
      const auto byte = static_cast<unsigned char>(c);
      std::memcpy(out, table.code[byte].data(), 4);
      out += table.length[byte];
    }
    encoded.append(buffer, static_cast<std::size_t>(out - buffer));
  }
  return Text(std::move(encoded));
}

}  // namespace quorvel::text
