// Conversions between the API's signed 32-bit counts and positions and the
// size_t offsets used inside; all arithmetic on them is done in 64 bits.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

namespace quorvel::text::detail {

// A length as the API reports it; longer than INT_MAX reads as INT_MAX.
constexpr int saturated_count(std::size_t size) {
  return size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

// The 1-based position of a 0-based offset, or -1 (not found) when the offset
// is too large to be named by an int.
constexpr int position_of_offset(std::size_t offset) {
  return offset >= static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(offset) + 1;
}

// How many of size bytes a count of n takes: n <= 0 takes none, more than size all.
constexpr std::size_t clamp_count(std::int64_t n, std::size_t size) {
  if (n <= 0) return 0;
  return static_cast<std::uint64_t>(n) >= size ? size : static_cast<std::size_t>(n);
}

}  // namespace quorvel::text::detail
