// When a busy service asks to be asked again: the Retry-After of a 429 or 503.
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string_view>

namespace quorvel::core {

// The wait a 429 (too many requests) or 503 (unavailable) reply asks for, in
// whole seconds, from its Retry-After header (seconds, or an HTTP date taken
// against `now`); nothing for other statuses, without the header, or when it
// cannot be read. A date in the past asks for no wait.
std::optional<std::chrono::seconds> retry_after(int status_code, std::string_view raw_headers,
                                                std::time_t now);

}  // namespace quorvel::core
