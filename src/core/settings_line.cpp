/*
 * Sorts INI text line by line into blank, section, key and malformed lines. A caller takes off the
 * byte-order mark, then calls take_settings_line until its text is empty and hands each piece to
 * read_settings_line. The values returned are views into the caller's text, which must outlive
 * them; the key alone is a copy.
 */
#include "core/settings_line.h"

#include <algorithm>

#include "text/case.h"

namespace quorvel::core {
namespace {

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Keys are matched, and quoted in warnings, in lower case.
std::string lower_key(std::string_view key) {
  std::string out(key);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(text::lower_ascii(c)); });
  return out;
}

// One value in double quotes keeps its spaces at the ends.
std::string_view unquote(std::string_view value) {
  // Without the size check a lone quote, being both front and back, would pass for a pair and be
  // lost.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

SettingsLine read_settings_line(std::string_view line) {
  using Kind = SettingsLine::Kind;
  line = trim(line);
  if (line.empty() || line.front() == '#' || line.front() == ';') return {};
  if (line.front() == '[') {
    // A bare "[" ends here too, so the substr below has both brackets to take off.
    if (line.back() != ']') return {Kind::not_ini, false, {}, {}};
    return {Kind::section,
            text::equal_ignoring_ascii_case(trim(line.substr(1, line.size() - 2)), "quorvel"),
            {},
            {}};
  }
  // The first "=" splits the line: "proxy=a=b" has the value "a=b".
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return {Kind::not_ini, false, {}, {}};
  return {Kind::key_value, false, lower_key(trim(line.substr(0, equals))),
          unquote(trim(line.substr(equals + 1)))};
}

std::string_view take_settings_line(std::string_view& text) {
  const auto end = text.find_first_of("\r\n");
  const std::string_view line = text.substr(0, end);
  if (end == std::string_view::npos) {
    text = {};
  } else {
    // CR LF must go as one break, or its LF would come back as an extra blank line.
    text.remove_prefix(text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
  }
  return line;
}

std::string_view first_line_break(std::string_view text) {
  const auto end = text.find_first_of("\r\n");
  if (end == std::string_view::npos || text[end] == '\n') return "\n";
  return text.compare(end, 2, "\r\n") == 0 ? "\r\n" : "\r";
}

std::string_view without_byte_order_mark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

}  // namespace quorvel::core
