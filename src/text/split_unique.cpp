// split_unique and the two helpers it is built on.
#include <unordered_set>

#include "text/byte_counts.h"
#include "text/text_helpers.h"
#include "text/text_primitives.h"

namespace quorvel::text {

Text split_unique(std::string_view text, std::string_view delimiter, bool by_delimiter) {
  TextList parts;
  if (by_delimiter) {
    parts = split_text(text, delimiter);
  } else {
    split_chars(text, parts);
  }
  // A set instead of find_in_list keeps long inputs linear; the order of first
  // appearance comes from the walk.
  std::unordered_set<std::string_view> seen;
  std::string joined;
  for (const Text& part : parts) {
    if (!seen.insert(part.view()).second) continue;
    joined.append(part.view());
    joined.append(delimiter);
  }
  joined.resize(joined.size() >= delimiter.size() ? joined.size() - delimiter.size() : 0);
  return Text(std::move(joined));
}

int split_chars(std::string_view text, TextList& list) {
  list.clear();
  for (std::size_t i = 0; i < text.size();) {
    std::size_t piece = 1;
    if (i + 1 < text.size()) {
      const auto byte = static_cast<unsigned char>(text[i]);
      // 0x80 itself is a piece of its own; CR LF stays together.
      if (byte > 0x80 || (byte == '\r' && text[i + 1] == '\n')) piece = 2;
    }
    list.emplace_back(text.substr(i, piece));
    i += piece;
  }
  return detail::saturated_count(list.size());
}

int find_in_list(const TextList& list, std::string_view text) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].view() == text) return detail::position_of_offset(i);
  }
  return -1;
}

}  // namespace quorvel::text
