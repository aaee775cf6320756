// Conversions of parsed JSON values to GBK text and to numbers.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "text/text.h"

namespace quorvel::script {

// Compact JSON (no spaces or line breaks), keys in document order, as a
// script's JSON writer gives it: numbers as doubles in the script's number form,
// strings with quote, backslash, control and a fixed set of invisible
// characters escaped.
text::Text compact_text(const nlohmann::ordered_json& value);
// How a value reads in a list cell or a result box: strings as they stand,
// numbers as decimal text (whole numbers written as integers keep their digits),
// booleans as "true"/"false", objects as compact JSON, null as empty text, and
// arrays as their elements' texts joined by commas.
text::Text display_text(const nlohmann::ordered_json& value);
// The length as a script would read it, plus one.
int length_plus_one(const nlohmann::ordered_json& value);
// The member called name (UTF-8): exact name first, else the first name equal
// to it regardless of ASCII letter case; nothing when value is no object.
const nlohmann::ordered_json* find_member(const nlohmann::ordered_json& value, std::string_view name);
nlohmann::ordered_json* find_member(nlohmann::ordered_json& value, std::string_view name);

}  // namespace quorvel::script
