// ASCII letter case, compare_text and upper_text.
#include "text/case.h"

#include <algorithm>

#include "internal/gbk_scan.h"

namespace quorvel::text {
namespace {

bool same_ignoring_ascii_case(char a, char b) {
  // char may be signed, so the casts bring bytes from 0x80 up into the unsigned range that the
  // folding takes.
  return lower_ascii(static_cast<unsigned char>(a)) == lower_ascii(static_cast<unsigned char>(b));
}

}  // namespace

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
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
  // Reaching the end means not found, except for an empty sought text, which matches at offset 0.
  return found == text.end() && !sought.empty() ? std::string_view::npos
                                                : static_cast<std::size_t>(found - text.begin());
}

int compare_text(std::string_view a, std::string_view b, bool case_sensitive) {
  if (case_sensitive) {
    const int order = a.compare(b);
    // compare promises only a sign, so the result is reduced to -1, 0 or 1.
    return (order > 0) - (order < 0);
  }
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Order follows the lowered bytes: "_" (0x5F) sorts before "A", read as 0x61, though the
    // case-sensitive branch puts it after.
    const auto x = lower_ascii(static_cast<unsigned char>(a[i]));
    const auto y = lower_ascii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With the common part equal, the shorter text comes first: "ab" against "ABC" gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

Text upper_text(std::string_view text) {
  std::string upper(text);
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const auto byte = static_cast<unsigned char>(upper[i]);
    // A second byte can fall in the range a-z, and raising it would turn the pair into another
    // character. A lead byte at the very end just ends the loop.
    if (detail::is_lead_byte(byte)) {
      ++i;  // the second byte of a double-byte character stays as it is
    } else {
      upper[i] = static_cast<char>(upper_ascii(byte));
    }
  }
  return Text(std::move(upper));
}

}  // namespace quorvel::text
