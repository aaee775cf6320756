// The window program's command line: --catalogue, --proxy, --no-history,
// --no-verify, --new-instance, --shorten-clipboard, --background and --help.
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
  bool new_instance = false;             // run on its own even when a Quorvel is running
  bool shorten_clipboard = false;        // shorten the clipboard's link and show no window
  bool background = false;               // start with the tray icon only
  std::string error;                     // English, one line, when the line is not understood
};

// The arguments after the program name; "--name value" and "--name=value".
// Needs no QCoreApplication: it runs before Qt starts.
WindowArguments parse_window_arguments(std::span<char* const> arguments);

std::string window_help_text();

}  // namespace quorvel::app
