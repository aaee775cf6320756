#include "app/window_command_line.h"

#include <string_view>

namespace quorvel::app {

WindowArguments parse_window_arguments(std::span<char* const> arguments) {
  WindowArguments parsed;
  for (std::size_t i = 0; i < arguments.size() && parsed.error.empty(); ++i) {
    std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      parsed.help = true;
      continue;
    }
    if (argument == "--no-history") {
      parsed.no_history = true;
      continue;
    }
    if (argument == "--no-verify") {
      parsed.no_verify = true;
      continue;
    }
    std::optional<std::string>* target = nullptr;
    std::string_view name = argument.substr(0, argument.find('='));
    if (name == "--catalogue") target = &parsed.catalogue;
    if (name == "--proxy") target = &parsed.proxy;
    if (!target) {
      parsed.error = "unknown argument: " + std::string(argument) + " (see --help)";
    } else if (name.size() < argument.size()) {
      *target = std::string(argument.substr(name.size() + 1));
    } else if (i + 1 < arguments.size()) {
      *target = std::string(arguments[++i]);
    } else {
      parsed.error = std::string(name) + " needs a value (see --help)";
    }
  }
  return parsed;
}

std::string window_help_text() {
  return "Usage: quorvel [--catalogue LOCATION] [--proxy URL] [--no-history] [--no-verify]\n"
         "Turns a long web address into a short link through a service of the catalogue.\n"
         "\n"
         "  --catalogue LOCATION  read the catalogue from LOCATION: an http:// or https://\n"
         "                        base address (index at LOCATION/PlugList.json, documents\n"
         "                        under LOCATION/plug/) or a local folder laid out the same way\n"
         "  --proxy URL           send every request through this HTTP proxy (host:port or\n"
         "                        http://host:port); the environment's proxy is never used\n"
         "  --no-history          keep no history of the links made in this run\n"
         "  --no-verify           do not check where each new short link leads\n"
         "  -h, --help            show this help and exit\n"
         "\n"
         "Settings file: $XDG_CONFIG_HOME/quorvel/quorvel.conf (~/.config/... when unset),\n"
         "INI lines catalogue=LOCATION, proxy=URL, copy_on_success=true|false,\n"
         "history=on|off, verify=on|off (check each new short link; on by default);\n"
         "flags win. The history of links is\n"
         "$XDG_DATA_HOME/quorvel/history.sqlite3 (~/.local/share/... when unset).\n"
         "When the catalogue cannot be had, the last good copy from\n"
         "$XDG_CACHE_HOME/quorvel/catalogue/ is shown, else the bundled catalogue.\n"
         "A bad LOCATION or URL on the command line ends the program with status 2.\n";
}

}  // namespace quorvel::app
