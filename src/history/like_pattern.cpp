/*
 * Wraps the text in '%' and puts like_escape before each character LIKE would treat specially;
 * empty text gives "%%", which matches any text.
 */
#include "history/like_pattern.h"

namespace quorvel::history {

std::string contains_pattern(std::string_view text) {
  std::string pattern = "%";
  pattern.reserve(text.size() + 2);
  for (const char c : text) {
    if (c == '%' || c == '_' || c == like_escape) pattern += like_escape;
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

}  // namespace quorvel::history
