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

constexpr bool stays_as_is(PercentEncoded which, int b) {
  switch (which) {
    case PercentEncoded::all_but_alphanumerics:
      return (b >= 0x2D && b <= 0x39 && b != 0x2F) || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    case PercentEncoded::spaces_and_non_ascii:
      return b != ' ' && b < 0x80;
    default:
      return false;
  }
}

constexpr PercentTable make_percent_table(PercentEncoded which) {
  constexpr char hex_digits[] = "0123456789ABCDEF";
  PercentTable table;
  for (int b = 0; b < 256; ++b) {
    if (stays_as_is(which, b)) {
      table.code[b] = {static_cast<char>(b), 0, 0, 0};
      table.length[b] = 1;
    } else {
      table.code[b] = {'%', hex_digits[b >> 4], hex_digits[b & 0xF], 0};
      table.length[b] = 3;
    }
  }
  return table;
}

constexpr PercentTable every_byte_table = make_percent_table(PercentEncoded::every_byte);
constexpr PercentTable all_but_alphanumerics_table =
    make_percent_table(PercentEncoded::all_but_alphanumerics);
constexpr PercentTable spaces_and_non_ascii_table = make_percent_table(PercentEncoded::spaces_and_non_ascii);

const PercentTable& table_for(PercentEncoded which) {
  switch (which) {
    case PercentEncoded::all_but_alphanumerics:
      return all_but_alphanumerics_table;
    case PercentEncoded::spaces_and_non_ascii:
      return spaces_and_non_ascii_table;
    default:
      return every_byte_table;
  }
}

// Input is encoded in chunks through a small buffer that stays in cache, so the
// result is written once, into storage reserved once.
constexpr std::size_t chunk_size = 4096;

}  // namespace

Text url_encode(std::string_view text, bool keep_alphanumerics, bool as_utf8) {
  if (text.empty()) return Text();
  Text utf8;
  if (as_utf8) utf8 = gbk_to_utf8(text);
  return Text(percent_encode(as_utf8 ? utf8.view() : text, keep_alphanumerics
                                                               ? PercentEncoded::all_but_alphanumerics
                                                               : PercentEncoded::every_byte));
}

std::string percent_encode(std::string_view input, PercentEncoded which) {
  const PercentTable& table = table_for(which);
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
  return encoded;
}

}  // namespace quorvel::text
