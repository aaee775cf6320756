// replace_text (non-overlapping, scanned by character starts), replace_pairs
// and the quote marker.
#include "text/replace.h"

#include <algorithm>
#include <cstdint>

#include "internal/gbk_scan.h"
#include "text/large_buffer.h"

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

Text replace_quote_marker(std::string_view text) {
  return replace_text(text, quote_marker, "\"", std::nullopt, std::nullopt, true);
}

Text replace_pairs(std::string_view text, std::optional<int> count, std::optional<int> start,
                   bool case_sensitive, std::string_view find1, std::string_view repl1,
                   std::string_view find2, std::string_view repl2, std::string_view find3,
                   std::string_view repl3, std::string_view find4, std::string_view repl4,
                   std::string_view find5, std::string_view repl5) {
  const std::optional<int> from = (!start || *start == 0) ? 1 : *start;
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {find1, repl1}, {find2, repl2}, {find3, repl3}, {find4, repl4}, {find5, repl5}};
  Text result(text);
  // Each pair sees what the pairs before it made, and each has its own count.
  for (const auto& [find, replacement] : pairs)
    result = replace_text(result, find, replacement, from, count, case_sensitive);
  return result;
}

}  // namespace quorvel::text
