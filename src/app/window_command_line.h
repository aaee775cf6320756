// The window program's command line: --catalogue, --proxy, --no-verify and --help.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace quorvel::app {

struct WindowArguments {
  bool help = false;
  std::optional<std::string> catalogue;  // LOCATION as given
  std::optional<std::string> proxy;      // URL as given
  bool no_history = false;               // keep no history in this run
  bool no_verify = false;                // no check of each new short link
  std::string error;                     // English, one line, when the line is not understood
};

// The arguments after the program name; "--name value" and "--name=value".
WindowArguments parse_window_arguments(std::span<char* const> arguments);

std::string window_help_text();

}  // namespace quorvel::app
