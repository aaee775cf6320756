#include "script/json_value_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "script/script_number.h"
#include "text/case.h"
#include "text/code_page.h"

namespace quorvel::script {
namespace {

using Json = nlohmann::ordered_json;

// The invisible characters a script's JSON writer escapes besides the control
// characters: C1 controls, the soft hyphen, Arabic and Syriac format signs,
// Khmer inherent vowels, zero-width joiners and direction marks, line and
// paragraph separators, embeddings, invisible operators, the byte-order mark
// and the specials block.
bool is_escaped_invisible(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F || c == 0x17B4 ||
         c == 0x17B5 || (c >= 0x200C && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF);
}

void append_unit_escape(std::string& out, char32_t unit) {
  constexpr char hex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(unit >> shift) & 0xF]);
}

// Beyond U+FFFF as its UTF-16 surrogate pair.
void append_unicode_escape(std::string& out, char32_t c) {
  if (c <= 0xFFFF) return append_unit_escape(out, c);
  append_unit_escape(out, 0xD800 + ((c - 0x10000) >> 10));
  append_unit_escape(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
}

// One UTF-8 sequence starting at text[i] (the parser let only valid UTF-8 in):
// its length and code point.
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& c) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  length = std::min(length, text.size() - i);
  c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (byte(i + k) & 0x3F);
  return length;
}

// Whether the byte may begin something to escape: quote, backslash, a control
// character, or the lead byte of a UTF-8 sequence in whose range an escaped
// invisible character lies. Every other byte is copied as it stands.
bool may_need_escape(unsigned char byte) {
  switch (byte) {
    case '"':
    case '\\':
    case 0x7F:
    case 0xC2:  // U+0080..U+00BF
    case 0xD8:  // U+0600..U+063F
    case 0xDC:  // U+0700..U+073F
    case 0xE1:  // U+1000..U+1FFF
    case 0xE2:  // U+2000..U+2FFF
    case 0xEF:  // U+F000..U+FFFF
      return true;
    default:
      return byte < 0x20;
  }
}

void append_escaped_ascii(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\r':
      out += "\\r";
      break;
    default:
      append_unicode_escape(out, byte);
  }
}

// A mark right after an escape would join the escape's last letter once the
// text is written in GBK (\n and U+0301 make \ń, which no parser reads), so
// the marks that follow an escape are escaped as well.
void append_quoted(std::string& out, std::string_view utf8) {
  out.push_back('"');
  std::size_t plain_from = 0;
  bool after_escape = false;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (!after_escape && !may_need_escape(byte)) {
      ++i;
      continue;
    }
    char32_t c = byte;
    const std::size_t length = byte >= 0x80 ? decode_utf8(utf8, i, c) : 1;
    const bool escaped = byte >= 0x80
                             ? is_escaped_invisible(c) || (after_escape && text::may_join_previous(c))
                             : may_need_escape(byte);
    i += length;
    if (!escaped) {
      after_escape = false;
      continue;
    }
    out.append(utf8, plain_from, i - length - plain_from);
    if (byte >= 0x80) {
      append_unicode_escape(out, c);
    } else {
      append_escaped_ascii(out, byte);
    }
    plain_from = i;
    after_escape = true;
  }
  out.append(utf8, plain_from);
  out.push_back('"');
}

double number_of(const Json& value) {
  if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
  if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>());
  return value.get<double>();
}

// Compact JSON as a script writes it: every number a double in the script's
// number form, strings with the invisible characters escaped.
void append_compact(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out.push_back(',');
        first = false;
        append_quoted(out, key);
        out.push_back(':');
        append_compact(out, member);
      }
      out.push_back('}');
      break;
    }
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const Json& element : value) {
        if (!first) out.push_back(',');
        first = false;
        append_compact(out, element);
      }
      out.push_back(']');
      break;
    }
    case Json::value_t::string:
      append_quoted(out, value.get_ref<const std::string&>());
      break;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      out += script_number_text(number_of(value));  // finite: the parser refuses overflow
      break;
    default:
      out += "null";
  }
}

std::string compact_utf8(const Json& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

// An array reads as its elements' texts joined by commas, as a script turns an
// array into a string: nested arrays flatten, null elements give nothing.
void append_display(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      break;
    case Json::value_t::string:
      out += value.get_ref<const std::string&>();
      break;
    case Json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      break;
    case Json::value_t::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      break;
    case Json::value_t::number_float:
      out += script_number_text(value.get<double>());
      break;
    case Json::value_t::array: {
      bool first = true;
      for (const Json& element : value) {
        if (!first) out.push_back(',');
        first = false;
        append_display(out, element);
      }
      break;
    }
    default:
      append_compact(out, value);
  }
}

std::string display_utf8(const Json& value) {
  std::string out;
  append_display(out, value);
  return out;
}

// JavaScript counts string length in UTF-16 units.
long long utf16_length(std::string_view utf8) {
  long long units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;  // a supplementary character takes a surrogate pair
  }
  return units;
}

long long truncated_length(const Json& number) {
  const double value = std::trunc(number.get<double>());
  if (!(value > 0)) return 0;  // also NaN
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

}  // namespace

text::Text compact_text(const Json& value) {
  try {
    return text::utf8_to_gbk(compact_utf8(value));
  } catch (const std::exception&) {
    return {};
  }
}

text::Text display_text(const Json& value) {
  try {
    return text::utf8_to_gbk(display_utf8(value));
  } catch (const std::exception&) {
    return {};
  }
}

int length_plus_one(const Json& value) {
  const long long length = script_length(value);
  return length >= INT_MAX ? INT_MAX : static_cast<int>(length + 1);
}

const Json* find_member(const Json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  const auto exact = value.find(std::string(name));
  if (exact != value.end()) return &*exact;
  for (const auto& [key, member] : value.items()) {
    if (text::equal_ignoring_ascii_case(key, name)) return &member;
  }
  return nullptr;
}

Json* find_member(Json& value, std::string_view name) {
  return const_cast<Json*>(find_member(std::as_const(value), name));
}

}  // namespace quorvel::script
