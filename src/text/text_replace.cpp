// replace_text: non-overlapping replacement scanned by character starts.
#include <algorithm>
#include <cstdint>

#include "text/gbk_scan.h"
#include "text/large_buffer.h"
#include "text/text_primitives.h"

namespace quorvel::text {

using detail::OccurrenceScanner;

Text replace_text(std::string_view text, std::string_view sought, std::string_view replacement,
                  std::optional<int> start, std::optional<int> count, bool case_sensitive) {
  const std::int64_t first = std::max<std::int64_t>(start.value_or(1), 1) - 1;
  if (text.empty() || sought.empty() || static_cast<std::uint64_t>(first) >= text.size() || count == 0)
    return Text(text);
  // Only a positive count limits; an absent or negative one means all.
  const bool limited = count && *count > 0;
  std::int64_t left_to_replace = limited ? *count : 0;

  OccurrenceScanner scanner(text, sought, static_cast<std::size_t>(first), !case_sensitive);
  std::string result;
  reserve_large(result, text.size());
  std::size_t copied_up_to = 0;
  for (std::size_t found = scanner.next(); found != OccurrenceScanner::none; found = scanner.next()) {
    result.append(text, copied_up_to, found - copied_up_to);
    result.append(replacement);
    copied_up_to = found + sought.size();
    // The replacement is never rescanned; the scan goes on after the occurrence.
    scanner.resume_at(copied_up_to);
    if (limited && --left_to_replace == 0) break;
  }
  result.append(text, copied_up_to);
  return Text(std::move(result));
}

}  // namespace quorvel::text
