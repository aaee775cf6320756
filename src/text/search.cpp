// find_text and find_text_reverse, by GBK character starts.
#include "text/search.h"

#include <algorithm>
#include <cstdint>

#include "internal/byte_counts.h"
#include "internal/gbk_scan.h"

namespace quorvel::text {

using detail::OccurrenceScanner;

int find_text(std::string_view text, std::string_view sought, std::optional<int> start, bool ignore_case) {
  const std::int64_t first = std::max<std::int64_t>(start.value_or(1), 1) - 1;
  if (text.empty() || static_cast<std::uint64_t>(first) >= text.size()) return -1;
  if (sought.empty()) return 1;
  OccurrenceScanner scanner(text, sought, static_cast<std::size_t>(first), ignore_case);
  const std::size_t found = scanner.next();
  return found == OccurrenceScanner::none ? -1 : detail::position_of_offset(found);
}

int find_text_reverse(std::string_view text, std::string_view sought, std::optional<int> start,
                      bool ignore_case) {
  std::size_t limit = text.size();  // occurrences must end within the first `limit` bytes
  if (start) {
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
  for (std::size_t found = scanner.next(); found != OccurrenceScanner::none; found = scanner.next())
    last = found;
  return last == OccurrenceScanner::none ? -1 : detail::position_of_offset(last);
}

}  // namespace quorvel::text
