/*
 * Turns a double into text by taking its shortest digits and decimal point position apart, then
 * choosing plain or exponent layout from that position. Special values and the sign are dealt with
 * first, so the digit splitting sees only finite positive numbers.
 */
#include "script/script_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace quorvel::script {
namespace {

struct ShortestDigits {
  std::string digits;  // no leading or trailing zeros
  int point = 0;       // the value is 0.digits times 10 to this power
};

// The library's shortest round-trip form, "d.ddde+XX", taken apart.
ShortestDigits shortest_digits(double positive) {
  char buffer[32];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, positive, std::chars_format::scientific);
  const std::string_view written(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = written.find('e');
  ShortestDigits result;
  for (const char c : written.substr(0, e))
    if (c != '.') result.digits.push_back(c);
  // The written exponent counts from after the first digit, point from before it: 1.5e-07 gives
  // digits "15" and point -6.
  result.point = std::atoi(std::string(written.substr(e + 1)).c_str()) + 1;
  return result;
}

}  // namespace

std::string script_number_text(double number) {
  if (std::isnan(number)) return "NaN";
  // Negative zero compares equal to 0, so it ends here without a sign.
  if (number == 0) return "0";
  // Placed before the infinity test so that negative infinity gets its sign.
  if (number < 0) return "-" + script_number_text(-number);
  if (std::isinf(number)) return "Infinity";

  const auto [digits, point] = shortest_digits(number);
  const int count = static_cast<int>(digits.size());
  // A whole number: 1e17 has count 1 and point 18, so 17 zeros follow the digit.
  if (count <= point && point <= 21)
    return digits + std::string(static_cast<std::size_t>(point - count), '0');
  if (0 < point && point <= 21) return digits.substr(0, point) + "." + digits.substr(point);
  // 1e-6 has point -5, giving five zeros after "0." and then the 1.
  if (-6 < point && point <= 0) return "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  const int exponent = point - 1;
  std::string text = digits.substr(0, 1);
  if (count > 1) text += "." + digits.substr(1);
  text += exponent < 0 ? "e-" : "e+";
  text += std::to_string(std::abs(exponent));
  return text;
}

}  // namespace quorvel::script
