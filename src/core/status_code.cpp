/*
 * Reads the number after the first space of a raw header block.
 */
#include "core/status_code.h"

#include <charconv>

namespace quorvel::core {

int status_code_of(std::string_view raw_headers) {
  const std::size_t space = raw_headers.find(' ');
  if (space == std::string_view::npos) return 0;
  int code = 0;
  const std::string_view digits = raw_headers.substr(space + 1, 3);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
  // "2x0" parses as 2 but stops early, so it gives 0.
  return error == std::errc() && end == digits.data() + digits.size() ? code : 0;
}

}  // namespace quorvel::core
