// Finding the web addresses people write in a text, Chinese or English.
//
// The finder reads UTF-8: the window hands in its text as UTF-8, quorvel-cli
// its input as it stands, and a GBK file is turned into UTF-8 where it is
// opened (text::utf8_or_gbk_to_utf8), never here. Spans are byte offsets into
// the very bytes handed in, so a text rebuilt from them is the text given,
// byte for byte; bytes that are no UTF-8 are never part of a link.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::core {

struct LinkSpan {
  std::size_t offset = 0;  // bytes from the start of the text
  std::size_t length = 0;

  std::string_view in(std::string_view text) const { return text.substr(offset, length); }
  friend bool operator==(const LinkSpan&, const LinkSpan&) = default;
};

// Every http:// and https:// address (scheme in any letter case), in the
// order they stand, never overlapping. A link ends before whitespace, control
// characters, < > " `, a full-width sentence mark (，。；：！？、), a closing
// bracket or quote whose opening partner is not inside the link, and bytes
// that are no UTF-8; ASCII . , ; : ! ? ' end it only at its end. Markdown's
// marks stay outside it: * and ~~ at its end, and _ or ~ at its end when the
// same mark opens a word earlier on its line (_https://a.com/x_).
std::vector<LinkSpan> find_links(std::string_view utf8_text);

// How the text's markup writes an address.
enum class TextKind {
  plain,
  html,  // character references (&amp; &#38; &#x26;) stand for characters
};

// An .html, .htm or .xhtml file name (any letter case) holds HTML.
TextKind text_kind_of(std::string_view file_name);

// The address a span stands for: its bytes, with HTML character references
// ending in ";" decoded in an HTML text, or in any text where the span is
// the value of an href or src attribute.
std::string link_address(std::string_view text, const LinkSpan& span, TextKind kind = TextKind::plain);

// The text with each span replaced by its replacement; a span without one
// keeps its bytes. `replacements` holds one entry per span, in span order.
std::string replace_links(std::string_view text, const std::vector<LinkSpan>& spans,
                          const std::vector<std::optional<std::string>>& replacements);

}  // namespace quorvel::core
