/*
 * Replaces control characters with "?" in one shared filter, which GBK text reaches after
 * conversion to UTF-8 and user input after shortening.
 */
#include "front/terminal_text.h"

#include "text/code_page.h"

namespace quorvel::front {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// C0 controls, DEL, and the C1 controls (U+0080..U+009F, C2 80..C2 9F in UTF-8).
std::string without_controls(std::string_view utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x20 || byte == 0x7F) {
      shown += '?';
    } else if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F &&
               is_continuation(static_cast<unsigned char>(utf8[i + 1]))) {
      shown += '?';
      // Steps over the second byte, so U+0085 (C2 85) gives one "?"; otherwise a stray 85 would
      // follow it and make the text malformed.
      ++i;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

}  // namespace

std::string printable_utf8(std::string_view utf8) { return without_controls(utf8); }

std::string terminal_text(std::string_view gbk) { return without_controls(text::gbk_to_utf8(gbk).view()); }

std::string quoted_input(std::string_view utf8, std::size_t longest) {
  std::size_t cut = utf8.size();
  if (utf8.size() > longest) {
    // Backs up to the start of a character so none is split. With longest 80 and a three-byte
    // character at 79 to 81, byte 80 is a continuation and cut becomes 79.
    cut = longest;
    while (cut > 0 && is_continuation(static_cast<unsigned char>(utf8[cut]))) --cut;
  }
  std::string shown = without_controls(utf8.substr(0, cut));
  // Malformed input is not echoed byte for byte: every non-ASCII byte shows as "?".
  if (!text::is_utf8(shown)) {
    for (char& c : shown) c = static_cast<unsigned char>(c) >= 0x80 ? '?' : c;
  }
  if (cut == utf8.size()) return "'" + shown + "'";
  // The size is that of the whole input, not of the part shown.
  return "'" + shown + "...' (" + std::to_string(utf8.size()) + " bytes)";
}

}  // namespace quorvel::front
