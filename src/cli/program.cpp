/*
 * Parses the arguments, answers usage errors, help and version itself, and hands everything else
 * to the chosen command. run_program asks about an interruption only after run has come back, and
 * lets it override the command's status.
 */
#include "cli/program.h"

#include "cli/cli_arguments.h"
#include "cli/interruption.h"
#include "front/standard_streams.h"

namespace quorvel::cli {
namespace {

namespace front = quorvel::front;

int run(std::span<const char* const> argument_list) {
  front::StandardError errors;
  front::StandardOutput output(errors);
  auto parsed = parse_command_line(argument_list);
  if (const auto* error = std::get_if<front::UsageError>(&parsed)) return report_usage_error(errors, *error);
  CommandLine& line = std::get<CommandLine>(parsed);
  // Help wins over version; past both, line.command must be set.
  if (line.help) {
    return output.write_line(line.command ? command_help_text(*line.command) : overview_text()) ? 0 : 1;
  }
  if (line.version) return output.write_line(version_text()) ? 0 : 1;
  return line.command->run(line.shared, output, errors);
}

}  // namespace

int run_program(std::span<const char* const> arguments) {
  const int status = run(arguments);
  // Only now: every link printed has been kept before run returns.
  return interrupted() ? interruption_exit_status() : status;
}

}  // namespace quorvel::cli
