// replace_pairs and the quote marker.
#include "text/text_helpers.h"
#include "text/text_primitives.h"

namespace quorvel::text {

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
