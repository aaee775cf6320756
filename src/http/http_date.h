// Reading the dates HTTP headers carry ("Sun, 06 Nov 1994 08:49:37 GMT").
#pragma once

#include <ctime>
#include <optional>
#include <string_view>

namespace quorvel::http {

// The moment the date names, or nothing when it is no date.
std::optional<std::time_t> read_http_date(std::string_view date);

}  // namespace quorvel::http
