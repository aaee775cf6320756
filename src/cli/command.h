// One quorvel-cli command: its word, its own options with their help lines,
// the checks of what it was given, and its run. The options every command
// takes live in shared_options.h.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/shared_options.h"
#include "cli/usage_error.h"
#include "front/standard_streams.h"

namespace quorvel::cli {

// What a command's help and the overview say of it.
struct CommandText {
  std::string_view name;
  // "Usage:" lines after the program name, one per form, without the program name.
  std::string_view usage;
  // The command's lines in the overview's list of commands, already indented.
  std::string_view summary;
  std::span<const OptionHelp> options;
  // What the command's own help adds after its options (notes, exit status); may be empty.
  std::string_view notes;
};

class Command {
 public:
  explicit Command(const CommandText& text) : text_(text) {}
  virtual ~Command() = default;

  std::string_view name() const { return text_.name; }
  std::string_view usage() const { return text_.usage; }
  std::string_view summary() const { return text_.summary; }
  std::span<const OptionHelp> options() const { return text_.options; }
  std::string_view notes() const { return text_.notes; }

  // One of options(), with its value ("" for a flag). A usage error when the value is wrong.
  virtual std::optional<front::UsageError> take_option(std::string_view option, const std::string& value) = 0;
  // An argument that is no option, in order.
  virtual std::optional<front::UsageError> take_argument(std::string_view argument) = 0;
  // Once everything is taken: what does not go together.
  virtual std::optional<front::UsageError> check(const SharedOptions& shared) const = 0;
  // Returns the exit status.
  virtual int run(const SharedOptions& shared, front::StandardOutput& output,
                  front::StandardError& errors) = 0;

  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

 private:
  CommandText text_;
};

// quorvel-cli COMMAND --help: its usage, summary, own options and notes.
std::string command_help_text(const Command& command);

// "Usage: quorvel-cli " before the first line, the program name indented
// before each further one; a line starting with a space continues the one before.
std::string usage_lines(std::string_view usage);

// "  --hops N              at most ..." lines, as every help prints options.
std::string option_lines(std::span<const OptionHelp> options);

}  // namespace quorvel::cli
