/*
 * Finds the first Retry-After line in a 429 or 503 reply's raw headers and turns its value into a
 * wait. The value is tried as a number of seconds first and as an HTTP date after that.
 */
#include "core/retry_after.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "http/http_date.h"
#include "text/case.h"

namespace quorvel::core {
namespace {

constexpr std::string_view header_name = "retry-after:";

std::optional<std::string_view> header_value(std::string_view raw_headers) {
  for (std::size_t start = 0; start < raw_headers.size();) {
    // A last line without CRLF gives npos, cut here to the end of the text; start then passes the
    // end and the loop stops.
    const std::size_t end = std::min(raw_headers.find("\r\n", start), raw_headers.size());
    const std::string_view line = raw_headers.substr(start, end - start);
    if (line.size() >= header_name.size() &&
        text::equal_ignoring_ascii_case(line.substr(0, header_name.size()), header_name)) {
      std::string_view value = line.substr(header_name.size());
      value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
      // For a value of blanks only, the line above has left nothing, npos + 1 wraps to 0, and
      // nothing more is removed.
      value.remove_suffix(value.size() - std::min(value.find_last_not_of(" \t") + 1, value.size()));
      return value;
    }
    start = end + 2;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::chrono::seconds> retry_after(int status_code, std::string_view raw_headers,
                                                std::time_t now) {
  if (status_code != 429 && status_code != 503) return std::nullopt;
  const std::optional<std::string_view> value = header_value(raw_headers);
  if (!value || value->empty()) return std::nullopt;
  long long seconds = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), seconds);
  // The whole value must be digits: "120" gives 120 seconds, while a date stops the parse early
  // and is read further down.
  if (error == std::errc() && end == value->data() + value->size())
    return seconds < 0 ? std::nullopt : std::optional(std::chrono::seconds(seconds));
  // A number too large for long long still asks for a wait, so it gives the longest one.
  if (error == std::errc::result_out_of_range && end == value->data() + value->size())
    return std::chrono::seconds::max();
  const std::optional<std::time_t> when = http::read_http_date(*value);
  if (!when) return std::nullopt;
  // With now at 1000, a date at 1090 gives 90 seconds and one at 900 gives 0.
  return std::chrono::seconds(std::max<std::time_t>(*when - now, 0));
}

}  // namespace quorvel::core
