// Splitting one fuzz input into the parts a target feeds to the code.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::fuzz {

// The input up to the next zero byte; rest moves past it.
inline std::string_view next_part(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

}  // namespace quorvel::fuzz
