// Length, joining and cutting by byte position. Cutting ignores character
// boundaries on purpose: it may split a double-byte character.
#include <cstdint>

#include "text/byte_counts.h"
#include "text/text_primitives.h"

namespace quorvel::text {

int text_length(std::string_view text) { return detail::saturated_count(text.size()); }

// The sizes are summed first so that the joined string is allocated once. A zero byte inside a
// part ends the whole result there, because Text cuts at it.
Text concat_text(std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (const auto part : parts) total += part.size();
  std::string joined;
  joined.reserve(total);
  for (const auto part : parts) joined.append(part);
  return Text(std::move(joined));
}

Text left_text(std::string_view text, int n) {
  return Text(text.substr(0, detail::clamp_count(n, text.size())));
}

Text right_text(std::string_view text, int n) {
  const std::size_t taken = detail::clamp_count(n, text.size());
  // The subtraction relies on taken being no larger than the text; otherwise the unsigned offset
  // would wrap.
  return Text(text.substr(text.size() - taken));
}

Text mid_text(std::string_view text, int start, int n) {
  // A start outside the text gives an empty result and is not moved to the nearest end. For
  // "abcdef", start 3 and n 2 give offset 2 and so "cd".
  if (start < 1 || static_cast<std::size_t>(start) > text.size()) return Text();
  const std::size_t offset = static_cast<std::size_t>(start) - 1;
  return Text(text.substr(offset, detail::clamp_count(n, text.size() - offset)));
}

}  // namespace quorvel::text
