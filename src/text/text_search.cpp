// find_text, find_text_reverse and compare_text.
#include <algorithm>
#include <cstdint>

#include "text/ascii_case.h"
#include "text/byte_counts.h"
#include "text/gbk_scan.h"
#include "text/text_primitives.h"

namespace quorvel::text {

using detail::OccurrenceScanner;

int find_text(std::string_view text, std::string_view sought, std::optional<int> start, bool ignore_case) {
  const std::int64_t first = std::max<std::int64_t>(start.value_or(1), 1) - 1;
  if (text.empty() || static_cast<std::uint64_t>(first) >= text.size()) return -1;
  // An empty sought text is reported at 1 whatever the start, but only after the check above, so
  // an empty text or a start past its end still gives -1.
  if (sought.empty()) return 1;
  OccurrenceScanner scanner(text, sought, static_cast<std::size_t>(first), ignore_case);
  const std::size_t found = scanner.next();
  return found == OccurrenceScanner::none ? -1 : detail::position_of_offset(found);
}

int find_text_reverse(std::string_view text, std::string_view sought, std::optional<int> start,
                      bool ignore_case) {
  std::size_t limit = text.size();  // occurrences must end within the first `limit` bytes
  if (start) {
    // Widened before subtracting, since the smallest int minus 1 would overflow. Start 1 leaves no
    // byte in front of it, so nothing can be found.
    const std::int64_t before_start = static_cast<std::int64_t>(*start) - 1;
    if (before_start <= 0) return -1;
    limit = std::min<std::size_t>(limit, static_cast<std::size_t>(before_start));
  }
  if (limit == 0) return -1;
  if (sought.empty()) return 1;
  // The walk must begin at byte 1 so that character starts are the same as in
  // a forward search; the last occurrence it meets wins.
  OccurrenceScanner scanner(text.substr(0, limit), sought, 0, ignore_case);
  std::size_t last = OccurrenceScanner::none;
  // The scanner only runs forward, so every occurrence within the limit is visited and the cost
  // grows with the limit, even if the last one lies near its end.
  for (std::size_t found = scanner.next(); found != OccurrenceScanner::none; found = scanner.next())
    last = found;
  return last == OccurrenceScanner::none ? -1 : detail::position_of_offset(last);
}

int compare_text(std::string_view a, std::string_view b, bool case_sensitive) {
  if (case_sensitive) {
    const int order = a.compare(b);
    // string_view::compare promises only a sign, so the result is reduced to -1, 0 or 1 to match
    // the other branch.
    return (order > 0) - (order < 0);
  }
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // The cast to unsigned makes bytes from 0x80 up sort after ASCII, as they do in the
    // case-sensitive branch.
    const auto x = lower_ascii(static_cast<unsigned char>(a[i]));
    const auto y = lower_ascii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // The common bytes are equal here, so the shorter text comes first: "ab" against "ABC" gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace quorvel::text
