#include "core/autostart_entry.h"

#include <fstream>
#include <system_error>

#include "core/data_paths.h"

namespace quorvel::core {
namespace {

// An Exec argument in the desktop entry's quoting: inside double quotes, with
// ", `, $ and \ escaped; the file's own escape doubles every backslash.
std::string exec_argument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '\\') quoted += "\\\\\\";
    quoted += c;
  }
  return quoted + "\"";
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
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << autostart_entry_text(program);
  out.close();
  return out ? "" : "cannot write " + file.string();
}

}  // namespace quorvel::core
