// Input: one flag byte, then text. The code-page conversions and url_encode
// must round-trip where that is defined: percent-decoding gives back the
// bytes (or their UTF-8 form), GBK that converts without loss comes back from
// UTF-8 and from UTF-16 unchanged, and the GBK image of any text is stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/code_page.h"
#include "text/url_encoding.h"

namespace {

using quorvel::text::Text;
namespace text = quorvel::text;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // url_encode writes upper-case digits only
}

std::string percent_decode(std::string_view encoded) {
  std::string bytes;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      bytes += encoded[i];
      continue;
    }
    if (i + 2 >= encoded.size() || hex_value(encoded[i + 1]) < 0 || hex_value(encoded[i + 2]) < 0)
      std::abort();
    bytes += static_cast<char>(hex_value(encoded[i + 1]) * 16 + hex_value(encoded[i + 2]));
    i += 2;
  }
  return bytes;
}

void check_url_encode(std::string_view input, bool keep_alphanumerics) {
  const Text encoded = text::url_encode(input, keep_alphanumerics, false);
  if (percent_decode(encoded) != input) std::abort();
  if (!keep_alphanumerics && encoded.size() != 3 * input.size()) std::abort();
  const Text utf8_encoded = text::url_encode(input, keep_alphanumerics, true);
  if (percent_decode(utf8_encoded) != text::gbk_to_utf8(input).str()) std::abort();
}

void check_code_pages(std::string_view gbk) {
  const Text utf8 = text::gbk_to_utf8(gbk);
  const Text back = text::utf8_to_gbk(utf8);
  // Through UTF-16 the same characters arrive.
  if (text::utf16_to_gbk(text::gbk_to_utf16(gbk)) != back) std::abort();
  if (text::utf16_to_multibyte(text::multibyte_to_utf16(gbk, text::code_page_gbk), text::code_page_utf8) !=
      utf8)
    std::abort();
  // The GBK image is a fixed point.
  if (text::utf8_to_gbk(text::gbk_to_utf8(back)) != back) std::abort();
  // GBK with no byte the converter had to replace comes back unchanged.
  if (utf8.view().find("\xEF\xBF\xBD") == std::string_view::npos && back != Text(gbk)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view before_zero = input.substr(0, input.find('\0'));
  check_url_encode(before_zero, flags & 0x01);
  if (flags & 0x02) {
    // The input read as UTF-8: its GBK image is stable too.
    const Text gbk = text::utf8_to_gbk(before_zero);
    if (text::utf8_to_gbk(text::gbk_to_utf8(gbk)) != gbk) std::abort();
  } else {
    check_code_pages(before_zero);
  }
  return 0;
}
