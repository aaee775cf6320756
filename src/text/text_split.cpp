// split_text: parts between occurrences of a delimiter found by character starts.
#include <algorithm>

#include "text/gbk_scan.h"
#include "text/text_primitives.h"

namespace quorvel::text {

using detail::OccurrenceScanner;

namespace {

// An upper bound on the parts (byte matches, character starts or not), so the
// list is allocated once: growing a list of millions of parts step by step
// costs more than this extra pass at memchr speed.
std::size_t part_count_bound(std::string_view text, std::string_view delimiter,
                             std::optional<int> max_parts) {
  std::size_t matches = 0;
  if (delimiter.size() == 1) {
    matches = static_cast<std::size_t>(std::count(text.begin(), text.end(), delimiter[0]));
  } else {
    for (std::size_t at = text.find(delimiter); at != std::string_view::npos;
         at = text.find(delimiter, at + delimiter.size()))
      ++matches;
  }
  const std::size_t bound = matches + 1;
  return max_parts ? std::min(bound, static_cast<std::size_t>(*max_parts)) : bound;
}

}  // namespace

TextList split_text(std::string_view text, std::string_view delimiter, std::optional<int> max_parts) {
  TextList parts;
  if (text.empty() || (max_parts && *max_parts <= 0)) return parts;
  if (delimiter.empty()) {
    parts.emplace_back(text);
    return parts;
  }
  parts.reserve(part_count_bound(text, delimiter, max_parts));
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
