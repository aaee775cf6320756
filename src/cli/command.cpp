/*
 * Lays out help text: usage lines, option tables with an aligned help column, and a command's
 * whole help built from both.
 */
#include "cli/command.h"

#include <algorithm>

namespace quorvel::cli {
namespace {

// Where an option's help starts, as in every help text.
constexpr std::size_t help_column = 24;

}  // namespace

std::string usage_lines(std::string_view usage) {
  std::string lines;
  bool first = true;
  while (!usage.empty()) {
    const std::size_t end = usage.find('\n');
    const std::string_view line = usage.substr(0, end);
    // A line that starts with a space continues the one before it.
    if (line.starts_with(' ')) {
      lines += std::string(line);
    } else {
      lines += first ? "Usage: quorvel-cli " : "       quorvel-cli ";
      lines += line;
    }
    lines += '\n';
    first = false;
    // The last line has no newline to step over. A usage that ends in one leaves an empty rest,
    // which ends the loop without a blank line.
    if (end == std::string_view::npos) break;
    usage.remove_prefix(end + 1);
  }
  return lines;
}

std::string option_lines(std::span<const OptionHelp> options) {
  std::string lines;
  for (const OptionHelp& option : options) {
    std::string left = "  " + std::string(option.name);
    if (!option.value_name.empty()) left += " " + std::string(option.value_name);
    // "  --hops N" is 10 characters and is padded to 24; a left part of 30 becomes 31, so at least
    // one space stands before the help.
    left.resize(std::max(left.size() + 1, help_column), ' ');
    lines += left;
    for (const char c : option.help) {
      lines += c;
      // Further help lines start at the fixed column, however long the left part was.
      if (c == '\n') lines += std::string(help_column, ' ');
    }
    lines += '\n';
  }
  return lines;
}

std::string command_help_text(const Command& command) {
  std::string text = usage_lines(command.usage()) + '\n' + std::string(command.summary()) + '\n';
  if (!command.options().empty()) text += "\nOptions:\n" + option_lines(command.options());
  if (!command.notes().empty()) text += '\n' + std::string(command.notes()) + '\n';
  text += "\nThe options every command takes (quorvel-cli --help):\n ";
  for (const OptionHelp& shared : shared_options()) text += ' ' + std::string(shared.name);
  return text;
}

}  // namespace quorvel::cli
