// Where the program's own data and the user's folders lie.
#pragma once

#include <filesystem>

namespace quorvel::core {

// The bundled catalogue: beside the installed program first
// (<prefix>/share/quorvel/catalogue, for a program in <prefix>/bin or
// <prefix>/lib/quorvel), then, for a program run from
// its build folder, the source tree it was built from; empty otherwise.
std::filesystem::path bundled_catalogue_folder();

// $XDG_CACHE_HOME/quorvel/catalogue, or ~/.cache/quorvel/catalogue; empty when
// neither the variable nor HOME is set.
std::filesystem::path catalogue_cache_root();

// $XDG_DATA_HOME/quorvel/history.sqlite3, or ~/.local/share/quorvel/history.sqlite3;
// empty when neither the variable nor HOME is set.
std::filesystem::path history_file();

// $XDG_CONFIG_HOME, or ~/.config; empty when neither can be had.
std::filesystem::path user_config_folder();

}  // namespace quorvel::core
