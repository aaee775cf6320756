// Operations on Bytes and blank values.
#include <algorithm>

#include "text/byte_counts.h"
#include "text/text_primitives.h"

namespace quorvel::text {

Bytes text_to_bytes(std::string_view text) { return Bytes(text); }

Text bytes_to_text(std::string_view bytes) { return Text(bytes); }

int bytes_length(std::string_view bytes) { return detail::saturated_count(bytes.size()); }

Bytes left_bytes(std::string_view bytes, int n) {
  return Bytes(bytes.substr(0, detail::clamp_count(n, bytes.size())));
}

Bytes mid_bytes(std::string_view bytes, int start, int n) {
  // Raising start to at least 1 before the cast keeps a zero or negative value from wrapping to a
  // huge offset.
  const std::size_t offset = static_cast<std::size_t>(std::max(start, 1)) - 1;
  if (offset >= bytes.size()) return Bytes();
  // The limit is what remains after offset: 10 bytes with start 8 leave at most 3.
  return Bytes(bytes.substr(offset, detail::clamp_count(n, bytes.size() - offset)));
}

Bytes concat_bytes(std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (const auto part : parts) total += part.size();
  Bytes joined;
  joined.reserve(total);
  for (const auto part : parts) joined.append(part);
  return joined;
}

// A negative n gives empty text; cast directly, it would ask for an enormous string.
Text blank_text(int n) { return Text(std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' ')); }

Bytes blank_bytes(int n) { return Bytes(n > 0 ? static_cast<std::size_t>(n) : 0, '\0'); }

Bytes bytes_from_buffer(const void* buffer, int n) {
  // The caller must supply at least n readable bytes; null or a count of zero or less gives an
  // empty value.
  if (buffer == nullptr || n <= 0) return Bytes();
  // The explicit length keeps zero bytes inside the buffer, where a C string would end.
  return Bytes(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

}  // namespace quorvel::text
