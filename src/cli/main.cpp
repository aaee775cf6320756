// quorvel-cli: the catalogue and the generation of Quorvel from a terminal or a script.
#include <signal.h>

#include <span>

#include "cli/cli_arguments.h"
#include "cli/interruption.h"
#include "core/standard_descriptors.h"
#include "front/standard_streams.h"

namespace {

using namespace quorvel::cli;
namespace front = quorvel::front;

int run(std::span<const char* const> argument_list) {
  front::StandardError errors;
  front::StandardOutput output(errors);
  auto parsed = parse_command_line(argument_list);
  if (const auto* error = std::get_if<front::UsageError>(&parsed)) return report_usage_error(errors, *error);
  CommandLine& line = std::get<CommandLine>(parsed);
  if (line.help) {
    return output.write_line(line.command ? command_help_text(*line.command) : overview_text()) ? 0 : 1;
  }
  if (line.version) return output.write_line(version_text()) ? 0 : 1;
  return line.command->run(line.shared, output, errors);
}

}  // namespace

int main(int argc, char** argv) {
  if (!quorvel::core::open_closed_standard_descriptors()) return 1;
  watch_for_interruption();
  // A closed pipe shows as a failed write, which ends the run quietly.
  signal(SIGPIPE, SIG_IGN);
  const int status = run(std::span<const char* const>(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0));
  // Only now: every link printed has been kept before run returns.
  return interrupted() ? interruption_exit_status() : status;
}
