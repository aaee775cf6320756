/*
 * Makes a new object of each command on every call, so the parser's commands and the overview's
 * are separate.
 */
#include "cli/command_table.h"

namespace quorvel::cli {

// Each is made in its own file under commands/.
std::unique_ptr<Command> make_list_command();
std::unique_ptr<Command> make_shorten_command();
std::unique_ptr<Command> make_expand_command();
std::unique_ptr<Command> make_check_command();
std::unique_ptr<Command> make_history_command();
std::unique_ptr<Command> make_service_command();
std::unique_ptr<Command> make_browser_command();

std::vector<std::unique_ptr<Command>> all_commands() {
  std::vector<std::unique_ptr<Command>> commands;
  // This order is also the order in the overview and in the list of commands an error names; a new
  // command needs a declaration above and a place here.
  for (auto* make : {make_list_command, make_shorten_command, make_expand_command, make_check_command,
                     make_history_command, make_service_command, make_browser_command})
    commands.push_back(make());
  return commands;
}

}  // namespace quorvel::cli
