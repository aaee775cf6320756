// An option's whole-number value: digits only, within a range.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace quorvel::cli {

template <typename Number>
std::optional<Number> whole_number(std::string_view value, Number low, Number high) {
  Number number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (number < low || number > high) return std::nullopt;
  return number;
}

}  // namespace quorvel::cli
