/*
 * Compares and searches byte strings with both sides lowered one byte at a time, so no folded copy
 * is made. The equality test and the search share one byte predicate, and the prefix test reuses
 * the equality test.
 */
#include "text/ascii_case.h"

#include <algorithm>

namespace quorvel::text {
namespace {

bool same_ignoring_ascii_case(char a, char b) {
  return lower_ascii(static_cast<unsigned char>(a)) == lower_ascii(static_cast<unsigned char>(b));
}

}  // namespace

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // The four-iterator form also compares lengths, so a mere prefix is not equal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), same_ignoring_ascii_case);
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view sought) {
  // Plain std::search: clang 14, which builds the fuzz targets, cannot compile
  // the ranges version with this standard library.
  const auto found =
      std::search(text.begin(), text.end(), sought.begin(), sought.end(), same_ignoring_ascii_case);
  // An empty sought text is found at 0, even in an empty text, where begin and end coincide.
  return found == text.end() && !sought.empty() ? std::string_view::npos
                                                : static_cast<std::size_t>(found - text.begin());
}

}  // namespace quorvel::text
