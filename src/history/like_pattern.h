// A user's search text as a SQL LIKE pattern that finds it anywhere.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::history {

// The escape character the pattern uses; the query names it in ESCAPE.
inline constexpr char like_escape = '\\';

// "50%_off" -> "%50\%\_off%": the user's '%', '_' and '\' match only themselves.
std::string contains_pattern(std::string_view text);

}  // namespace quorvel::history
