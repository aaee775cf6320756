// The command line of quorvel-cli: a command word, its own options and the
// shared ones, in any order.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <variant>

#include "cli/command.h"
#include "cli/shared_options.h"
#include "cli/usage_error.h"

namespace quorvel::cli {

struct CommandLine {
  std::unique_ptr<Command> command;  // with its options and arguments taken; null only with help or version
  SharedOptions shared;
  bool help = false;     // the command's help, or the overview without a command
  bool version = false;  // help wins over version
};

// The arguments after the program name.
std::variant<CommandLine, front::UsageError> parse_command_line(std::span<const char* const> arguments);

// quorvel-cli --help: every command's usage and summary, and the shared options.
std::string overview_text();
std::string version_text();

}  // namespace quorvel::cli
