// The desktop session's autostart entry for Quorvel, started in the tray:
// $XDG_CONFIG_HOME/autostart/io.github.quorvel.Quorvel.desktop.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel::core {

// Where the entry lies; empty when there is no configuration folder.
std::filesystem::path autostart_entry_file();

// The entry's text, running `program` (an absolute path) with --background,
// quoted for Exec.
std::string autostart_entry_text(std::string_view program);

// on: writes the entry; off: removes it (a missing one is no error). "" on
// success, else why, in English. A program whose path holds a control
// character (the file must never hold one) or is not UTF-8 is refused, and
// nothing is written.
std::string set_autostart(bool on, std::string_view program);

}  // namespace quorvel::core
