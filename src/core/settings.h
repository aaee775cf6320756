// The user's settings file: $XDG_CONFIG_HOME/quorvel/quorvel.conf, INI lines
// "key=value", read once at start by a front end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::core {

struct Settings {
  std::optional<std::string> catalogue;  // LOCATION as written; checked by the front end
  std::optional<std::string> proxy;      // URL as written
  bool copy_on_success = false;
  bool history = true;  // false: no history is kept and its file is never opened
  bool verify = true;   // check each new short link against its long address
  // The service the clipboard's links go through, by its name in the list; nothing: the window's choice.
  std::optional<std::string> default_service;
  std::string shortcut = "Ctrl+Alt+S";  // the desktop-wide key that shortens the clipboard; "" for none
  bool tray = false;                    // an icon in the tray; the window's closing then only hides it
  bool autostart = false;               // start with the desktop session, in the tray
  int parallel = 4;                     // requests a batch keeps open at once, 1 to 16
  bool strip_tracking = false;          // remove utm_* and the like from an address before it is sent
};

struct SettingsRead {
  Settings settings;
  std::vector<std::string> warnings;  // one line each, English, for standard error
};

// Keys outside any section or in [quorvel]; '#' and ';' start a comment line.
// An unknown key, a line that is no INI, a value that is no boolean: ignored
// with a warning. Later lines win. A missing file gives the defaults without a
// warning; one that cannot be read gives them with one.
SettingsRead read_settings(const std::filesystem::path& file);

// $XDG_CONFIG_HOME/quorvel/quorvel.conf, or ~/.config/quorvel/quorvel.conf.
std::filesystem::path settings_file();

struct ParsedProxy {
  std::optional<std::string> proxy;  // host:port as the request function takes it
  std::string error;                 // English, one line, when there is none
};

// "host:port" or "http://host:port[/]"; other schemes, spaces and control
// characters are errors.
ParsedProxy parse_proxy(std::string_view text);

}  // namespace quorvel::core
