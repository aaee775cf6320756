// Text for the JSON quorvel-cli and the host write: always valid UTF-8, one line.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quorvel::front {

// GBK text as a JSON string.
nlohmann::ordered_json json_text(std::string_view gbk);

// Compact, on one line; a malformed UTF-8 string (an address read from input) gets U+FFFD.
std::string json_line(const nlohmann::ordered_json& value);

}  // namespace quorvel::front
