/*
 * Turns parsed JSON values into GBK text, works out the length a script would read from them, and
 * finds object members by name. Text is taken or built as UTF-8 and converted to GBK last. Nothing
 * here changes the value or keeps state, so calls may come in any order.
 */
#include "script/json_text.h"

#include <climits>
#include <cmath>
#include <string>

#include "text/code_page.h"

namespace quorvel::script {
namespace {

using Json = nlohmann::ordered_json;

std::string compact_utf8(const Json& value) {
  // Strings hold valid UTF-8 after parsing; replace only guards the impossible.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// JavaScript counts string length in UTF-16 units.
long long utf16_length(std::string_view utf8) {
  long long units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes add nothing: "a" followed by U+1F600 is five bytes and counts 1 + 2 = 3.
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;  // a supplementary character takes a surrogate pair
  }
  return units;
}

long long truncated_length(const Json& number) {
  const double value = std::trunc(number.get<double>());
  if (!(value > 0)) return 0;  // also NaN
  // The cap comes before the cast, since converting a double that long long cannot hold is
  // undefined: 2.7 gives 2, 1e300 gives INT_MAX.
  return value >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<long long>(value);
}

long long script_length(const Json& value) {
  if (value.is_array()) return static_cast<long long>(value.size());
  if (value.is_string()) return utf16_length(value.get_ref<const std::string&>());
  if (value.is_object()) {
    const auto member = value.find("length");
    if (member != value.end() && member->is_number()) return truncated_length(*member);
  }
  return 0;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

text::Text compact_text(const Json& value) {
  try {
    return text::utf8_to_gbk(compact_utf8(value));
  } catch (const std::exception&) {
    return {};
  }
}

text::Text display_text(const Json& value) {
  if (value.is_null()) return {};
  // Bypasses the JSON writer, which would add quotes and escapes.
  if (value.is_string()) return text::utf8_to_gbk(value.get_ref<const std::string&>());
  return compact_text(value);
}

int length_plus_one(const Json& value) {
  const long long length = script_length(value);
  // Saturates, because INT_MAX + 1 does not fit an int.
  return length >= INT_MAX ? INT_MAX : static_cast<int>(length + 1);
}

const Json* find_member(const Json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  const auto exact = value.find(std::string(name));
  if (exact != value.end()) return &*exact;
  // Reached only when no key matches exactly: in {"ID":1,"id":2}, "id" gives 2 and "Id" gives 1.
  for (const auto& [key, member] : value.items()) {
    if (equal_ignoring_ascii_case(key, name)) return &member;
  }
  return nullptr;
}

}  // namespace quorvel::script
