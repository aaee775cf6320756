#include "text/url_encoding.h"

#include <array>
#include <cstring>

#include "text/code_page.h"

namespace quorvel::text {

namespace {

struct PercentTable {
  std::array<std::array<char, 3>, 256> triple{};  // "%XX" for every byte
  std::array<bool, 256> kept{};                     // stays as it is with keep_alphanumerics
};

constexpr PercentTable make_percent_table() {
  constexpr char hex_digits[] = "0123456789ABCDEF";
  PercentTable table;
  for (int b = 0; b < 256; ++b) {
    table.triple[b] = {'%', hex_digits[b >> 4], hex_digits[b & 0xF]};
    table.kept[b] = (b >= 0x2D && b <= 0x39 && b != 0x2F) || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
  }
  return table;
}

constexpr PercentTable percent_table = make_percent_table();

}  // namespace

Text url_encode(std::string_view text, bool keep_alphanumerics, bool as_utf8) {
  if (text.empty()) return Text();
  Text utf8;
  if (as_utf8) utf8 = gbk_to_utf8(text);
  const std::string_view input = as_utf8 ? utf8.view() : text;

  std::string encoded;
  encoded.resize(3 * input.size());
  char* out = encoded.data();
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    if (keep_alphanumerics && percent_table.kept[byte]) {
      *out++ = c;
    } else {
      std::memcpy(out, percent_table.triple[byte].data(), 3);
      out += 3;
    }
  }
  encoded.resize(static_cast<std::size_t>(out - encoded.data()));
  return Text(std::move(encoded));
}

}  // namespace quorvel::text
