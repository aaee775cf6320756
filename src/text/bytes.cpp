// Operations on Bytes.
#include "text/bytes.h"

#include <algorithm>

#include "internal/byte_counts.h"

namespace quorvel::text {

Bytes text_to_bytes(std::string_view text) { return Bytes(text); }

Text bytes_to_text(std::string_view bytes) { return Text(bytes); }

// The size may exceed what an int holds, so it is saturated instead of cast.
int bytes_length(std::string_view bytes) { return detail::saturated_count(bytes.size()); }

Bytes left_bytes(std::string_view bytes, int n) {
  return Bytes(bytes.substr(0, detail::clamp_count(n, bytes.size())));
}

Bytes mid_bytes(std::string_view bytes, int start, int n) {
  // A start below 1 counts as 1. The shift to 0-based follows: start 3 gives offset 2.
  const std::size_t offset = static_cast<std::size_t>(std::max(start, 1)) - 1;
  // Needed before substr, which throws for an offset beyond the end.
  if (offset >= bytes.size()) return Bytes();
  return Bytes(bytes.substr(offset, detail::clamp_count(n, bytes.size() - offset)));
}

Bytes concat_bytes(std::initializer_list<std::string_view> parts) {
  // Summing the sizes first lets one reservation cover all the appends.
  std::size_t total = 0;
  for (const auto part : parts) total += part.size();
  Bytes joined;
  joined.reserve(total);
  for (const auto part : parts) joined.append(part);
  return joined;
}

}  // namespace quorvel::text
