// trim_text, walking by GBK characters.
#include "text/trim.h"

#include "internal/gbk_scan.h"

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

}  // namespace quorvel::text
