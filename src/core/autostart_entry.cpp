/*
 * Makes or removes the desktop entry that starts the program in the background at login.
 * set_autostart finds the file's place, then either deletes the file or checks the program's path,
 * builds the text and overwrites the file. The path is checked only there: autostart_entry_text
 * quotes whatever it is given, so a caller that uses it directly has to check the path first.
 */
#include "core/autostart_entry.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/data_paths.h"
#include "text/code_page.h"

namespace quorvel::core {
namespace {

// An Exec argument in the desktop entry's quoting: inside double quotes, with
// ", `, $ and \ escaped; the file's own escape doubles every backslash. A %
// is doubled, or the launcher would read a field code.
std::string exec_argument(std::string_view argument) {
  // The two layers of escaping are undone in turn, the file's and then the argument's: a $ is
  // written as \\$, read as \$ and then as $. One backslash is written as four, and 50% as 50%%.
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '\\') quoted += "\\\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

bool holds_control_character(std::string_view text) {
  // Without the cast, bytes from 0x80 up, as in UTF-8 letters, would be negative where char is
  // signed and count as control characters.
  return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Why the entry cannot name the program; "" when it can.
std::string autostart_refusal(std::string_view program) {
  if (holds_control_character(program))
    return "autostart is not set up: the program's path holds a line break or another control "
           "character, which an autostart entry cannot name; move Quorvel to another folder";
  if (!text::is_utf8(program))
    return "autostart is not set up: the program's path is not UTF-8, which an autostart entry "
           "cannot name; move Quorvel to another folder";
  return {};
}

}  // namespace

std::filesystem::path autostart_entry_file() {
  const std::filesystem::path config = user_config_folder();
  return config.empty() ? config : config / "autostart" / "io.github.quorvel.Quorvel.desktop";
}

std::string autostart_entry_text(std::string_view program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Quorvel\n"
         "Icon=io.github.quorvel.Quorvel\n"
         "Exec=" +
         exec_argument(program) +
         " --background\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::string set_autostart(bool on, std::string_view program) {
  const std::filesystem::path file = autostart_entry_file();
  if (file.empty()) return "no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)";
  std::error_code error;
  if (!on) {
    std::filesystem::remove(file, error);
    return error ? "cannot remove " + file.string() + ": " + error.message() : "";
  }
  if (std::string refusal = autostart_refusal(program); !refusal.empty()) return refusal;
  // The error is not looked at here: when the folder cannot be made, opening the file fails and
  // the last line reports that.
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << autostart_entry_text(program);
  // Closing flushes the buffer, so a late failure such as a full disk still shows in the test
  // below.
  out.close();
  return out ? "" : "cannot write " + file.string();
}

}  // namespace quorvel::core
