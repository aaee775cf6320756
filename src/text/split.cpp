// split_text (parts between delimiters found by character starts),
// split_chars and split_unique.
#include "text/split.h"

#include <algorithm>
#include <unordered_set>

#include "internal/byte_counts.h"
#include "internal/gbk_scan.h"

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

Text split_unique(std::string_view text, std::string_view delimiter, bool by_delimiter) {
  TextList parts;
  if (by_delimiter) {
    parts = split_text(text, delimiter);
  } else {
    split_chars(text, parts);
  }
  // A set instead of find_in_list keeps long inputs linear; the order of first
  // appearance comes from the walk.
  std::unordered_set<std::string_view> seen;
  std::string joined;
  for (const Text& part : parts) {
    if (!seen.insert(part.view()).second) continue;
    joined.append(part.view());
    joined.append(delimiter);
  }
  joined.resize(joined.size() >= delimiter.size() ? joined.size() - delimiter.size() : 0);
  return Text(std::move(joined));
}

int split_chars(std::string_view text, TextList& list) {
  list.clear();
  for (std::size_t i = 0; i < text.size();) {
    std::size_t piece = 1;
    if (i + 1 < text.size()) {
      const auto byte = static_cast<unsigned char>(text[i]);
      // 0x80 itself is a piece of its own; CR LF stays together.
      if (byte > 0x80 || (byte == '\r' && text[i + 1] == '\n')) piece = 2;
    }
    list.emplace_back(text.substr(i, piece));
    i += piece;
  }
  return detail::saturated_count(list.size());
}

}  // namespace quorvel::text
