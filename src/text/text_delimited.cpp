// text_right_of, text_left_of and text_between: cutting around delimiters.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "text/text_helpers.h"
#include "text/text_primitives.h"

namespace quorvel::text {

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
