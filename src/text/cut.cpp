// Lengths, joining and cutting: by byte position (which ignores character
// boundaries on purpose and may split a double-byte character), and around
// delimiters (text_right_of, text_left_of, text_between).
#include "text/cut.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "internal/byte_counts.h"
#include "text/replace.h"
#include "text/search.h"

namespace quorvel::text {

int text_length(std::string_view text) { return detail::saturated_count(text.size()); }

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
  return Text(text.substr(text.size() - taken));
}

Text mid_text(std::string_view text, int start, int n) {
  if (start < 1 || static_cast<std::size_t>(start) > text.size()) return Text();
  const std::size_t offset = static_cast<std::size_t>(start) - 1;
  return Text(text.substr(offset, detail::clamp_count(n, text.size() - offset)));
}

Text blank_text(int n) { return Text(std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' ')); }

Bytes blank_bytes(int n) { return Bytes(n > 0 ? static_cast<std::size_t>(n) : 0, '\0'); }

Bytes bytes_from_buffer(const void* buffer, int n) {
  if (buffer == nullptr || n <= 0) return Bytes();
  return Bytes(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

namespace {

// Positions here may leave the int range (a length minus INT_MIN); the
// primitives treat every start at or below 1, or past the end, alike.
int clamp_to_int(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::int64_t magnitude(int position) {
  return position < 0 ? -static_cast<std::int64_t>(position) : position;
}

}  // namespace

Text text_right_of(std::string_view text, std::string_view delimiter, int position, bool ignore_case) {
  const std::int64_t length = text_length(text);
  // A negative position searches forward from byte |position|; otherwise the
  // last occurrence that ends before byte length - position is taken.
  const int found = position < 0
                        ? find_text(text, delimiter, clamp_to_int(magnitude(position)), ignore_case)
                        : find_text_reverse(text, delimiter, clamp_to_int(length - position), ignore_case);
  if (found == -1) return Text();
  return right_text(text, clamp_to_int(length - static_cast<std::int64_t>(delimiter.size()) - found + 1));
}

Text text_left_of(std::string_view text, std::string_view delimiter, int position, bool ignore_case) {
  const std::int64_t length = text_length(text);
  int found;
  if (position < 0) {
    const std::int64_t back = position == -1 ? 0 : magnitude(position);
    found = find_text_reverse(text, delimiter, clamp_to_int(length - back), ignore_case);
  } else {
    found = find_text(text, delimiter, std::max(position, 1), ignore_case);
  }
  if (found == -1) return Text();
  return left_text(text, found - 1);
}

Text text_between(std::string_view text, std::string_view left, std::string_view right, int start,
                  bool ignore_case) {
  const Text left_delimiter = replace_quote_marker(left);
  const Text right_delimiter = replace_quote_marker(right);
  const int left_at = find_text(text, left_delimiter, std::max(start, 1), ignore_case);
  if (left_at == -1) return Text();
  const std::int64_t inside = static_cast<std::int64_t>(left_at) + left_delimiter.size();
  const int right_at = find_text(text, right_delimiter, clamp_to_int(inside), ignore_case);
  if (right_at == -1) return Text();
  return mid_text(text, clamp_to_int(inside), clamp_to_int(right_at - inside));
}

}  // namespace quorvel::text
