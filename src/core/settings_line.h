// One line of the settings file as both its reader and its writer see it.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::core {

struct SettingsLine {
  enum class Kind { blank_or_comment, section, key_value, not_ini };
  Kind kind = Kind::blank_or_comment;
  bool our_section = false;  // for a section: it is [quorvel], in any letter case
  std::string key;           // for a key line: lower case
  std::string_view value;    // for a key line: trimmed, one pair of double quotes taken off
};

// `line` without its line break; spaces and a CR around it do not count.
SettingsLine read_settings_line(std::string_view line);

// The first line of `text` without its line break, which is CR LF, LF or a
// CR alone; `text` moves on past the break.
std::string_view take_settings_line(std::string_view& text);

// The break that ends the text's first line: "\r\n", "\r", or "\n" (also
// for a text of one line), so lines written to it can match.
std::string_view first_line_break(std::string_view text);

// A byte-order mark from some editors, which is no part of the first line.
std::string_view without_byte_order_mark(std::string_view text);

}  // namespace quorvel::core
