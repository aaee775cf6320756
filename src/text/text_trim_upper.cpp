// trim_text and upper_text, both walking by GBK characters.
#include "text/ascii_case.h"
#include "text/gbk_scan.h"
#include "text/text_primitives.h"

namespace quorvel::text {

namespace {

// Length of the space character at pos: 1 for an ASCII space, 2 for the GBK
// full-width space 0xA1 0xA1, 0 for anything else.
std::size_t space_length(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte == 0x20) return 1;
  if (byte == 0xA1 && pos + 1 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0xA1) return 2;
  return 0;
}

}  // namespace

Text trim_text(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t space = space_length(text, begin);
    if (space == 0) break;
    begin += space;
  }
  // Only a space that starts a character counts, so the trailing run has to be
  // found walking forward from a known character start.
  std::size_t end = text.size();
  bool in_space_run = false;
  for (std::size_t pos = begin; pos < text.size();) {
    if (const std::size_t space = space_length(text, pos)) {
      if (!in_space_run) end = pos;
      in_space_run = true;
      pos += space;
    } else {
      in_space_run = false;
      pos += detail::is_lead_byte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
    }
  }
  if (!in_space_run) end = text.size();
  return Text(text.substr(begin, end - begin));
}

Text upper_text(std::string_view text) {
  std::string upper(text);
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const auto byte = static_cast<unsigned char>(upper[i]);
    if (detail::is_lead_byte(byte)) {
      ++i;  // the second byte of a double-byte character stays as it is
    } else {
      upper[i] = static_cast<char>(upper_ascii(byte));
    }
  }
  return Text(std::move(upper));
}

}  // namespace quorvel::text
