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
// characters, < > ", a full-width sentence mark (，。；：！？、), a closing
// bracket or quote whose opening partner is not inside the link, and bytes
// that are no UTF-8; ASCII . , ; : ! ? ' end it only at its end.
std::vector<LinkSpan> find_links(std::string_view utf8_text);

// The text with each span replaced by its replacement; a span without one
// keeps its bytes. `replacements` holds one entry per span, in span order.
std::string replace_links(std::string_view text, const std::vector<LinkSpan>& spans,
                          const std::vector<std::optional<std::string>>& replacements);

}  // namespace quorvel::core
