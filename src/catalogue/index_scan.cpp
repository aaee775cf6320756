/*
 * Runs the index pattern over the raw text and collects the captured name of each match.
 */
#include "catalogue/index_scan.h"

#include "catalogue/catalogue_texts.h"
#include "script/regex_object.h"

namespace quorvel::catalogue {

std::optional<std::vector<text::Text>> interface_file_names(std::string_view index) {
  script::RegexObject regex;
  if (!regex.execute(catalogue_texts().index_pattern, index, /*case_sensitive=*/false, /*multiline=*/false,
                     /*global=*/true, /*quote_marker=*/true))
    return std::nullopt;
  const int count = regex.match_count();
  std::vector<text::Text> names;
  names.reserve(static_cast<std::size_t>(count));
  // Matches count from 1. The lazy group ends at the first quote and comma, so Plug/a.json", gives
  // a.json.
  for (int i = 1; i <= count; ++i) names.push_back(regex.submatch_text(i, 1));
  return names;
}

}  // namespace quorvel::catalogue
