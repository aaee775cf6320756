// split_text: parts between occurrences of a delimiter found by character starts.
#include "text/gbk_scan.h"
#include "text/text_primitives.h"

namespace quorvel::text {

using detail::OccurrenceScanner;

TextList split_text(std::string_view text, std::string_view delimiter, std::optional<int> max_parts) {
  TextList parts;
  if (text.empty() || (max_parts && *max_parts <= 0)) return parts;
  if (delimiter.empty()) {
    parts.emplace_back(text);
    return parts;
  }
  OccurrenceScanner scanner(text, delimiter, 0, false);
  std::size_t part_start = 0;
  for (std::size_t found = scanner.next(); found != OccurrenceScanner::none; found = scanner.next()) {
    parts.emplace_back(text.substr(part_start, found - part_start));
    part_start = found + delimiter.size();
    scanner.resume_at(part_start);
    // Reaching the limit drops the rest of the text.
    if (max_parts && parts.size() >= static_cast<std::size_t>(*max_parts)) return parts;
  }
  if (part_start < text.size()) parts.emplace_back(text.substr(part_start));
  return parts;
}

}  // namespace quorvel::text
