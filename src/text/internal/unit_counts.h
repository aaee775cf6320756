// Counting code units by value, to size conversion outputs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace quorvel::text::detail {

// How many code units are at least `lowest`. Tallied in runs short enough for
// a one-byte count, which the compiler vectorizes.
template <typename Unit>
std::size_t count_at_least(std::basic_string_view<Unit> units, std::make_unsigned_t<Unit> lowest) {
  std::size_t count = 0;
  for (std::size_t begin = 0; begin < units.size(); begin += 255) {
    const std::size_t end = std::min(units.size(), begin + 255);
    unsigned char run = 0;
    for (std::size_t i = begin; i < end; ++i)
      run += static_cast<std::make_unsigned_t<Unit>>(units[i]) >= lowest;
    count += run;
  }
  return count;
}

}  // namespace quorvel::text::detail
