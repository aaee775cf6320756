// Where the program's own data and the user's folders lie: XDG folders on
// Linux; on Windows %APPDATA%\Quorvel (settings, own services) and
// %LOCALAPPDATA%\Quorvel (history, catalogue cache), or, when a quorvel.conf
// stands beside the program (portable mode), that file for the settings and a
// "data" folder beside the program for everything else.
#pragma once

#include <filesystem>
#include <string_view>

namespace quorvel::core {

// The bundled catalogue: beside the installed program first
// (<prefix>/share/quorvel/catalogue, for a program in <prefix>/bin or
// <prefix>/lib/quorvel; on Windows a "catalogue" folder beside the program),
// then, for a program run from its build folder, the source tree it was built
// from; empty otherwise.
std::filesystem::path bundled_catalogue_folder();

// $XDG_CACHE_HOME/quorvel/catalogue, or ~/.cache/quorvel/catalogue; empty when
// neither the variable nor HOME is set. Windows: %LOCALAPPDATA%\Quorvel\catalogue.
std::filesystem::path catalogue_cache_root();

// $XDG_DATA_HOME/quorvel/history.sqlite3, or ~/.local/share/quorvel/history.sqlite3;
// empty when neither the variable nor HOME is set. Windows:
// %LOCALAPPDATA%\Quorvel\history.sqlite3.
std::filesystem::path history_file();

// $XDG_CONFIG_HOME, or ~/.config; empty when neither can be had. Windows: %APPDATA%.
std::filesystem::path user_config_folder();

// <user_config_folder>/quorvel/quorvel.conf; Windows: %APPDATA%\Quorvel\quorvel.conf.
std::filesystem::path settings_file_path();

// The folder of the user's own services: <user_config_folder>/quorvel/services;
// Windows: %APPDATA%\Quorvel\services.
std::filesystem::path own_services_path();

// The places above as help texts name them to the user.
struct PlaceNames {
  std::string_view settings_file;
  std::string_view history_file;
  std::string_view portable_note;  // lines ending in a line feed; empty where there is no portable mode
};
PlaceNames place_names();

}  // namespace quorvel::core
