/*
 * Checks how command lines are parsed and what the help texts say, without running a command.
 * parse_command_line gives either a CommandLine or a UsageError: parsed() is for lines that must
 * be taken, refusal() for those that must not. The arguments start after the program's name. The
 * help tests walk the command table, so a command added there is covered too.
 */
#include "cli/cli_arguments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/command_table.h"

namespace quorvel::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A refused line is reported with its message and an empty CommandLine is returned, so the test
// runs on. ADD_FAILURE is used because the ASSERT macros only work in functions that return void.
CommandLine parsed(std::vector<const char*> arguments) {
  auto result = parse_command_line(arguments);
  if (auto* error = std::get_if<front::UsageError>(&result)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::move(std::get<CommandLine>(result));
}

// Gives the error's message, or "(taken)" for a line that was accepted, so a test can compare with
// an exact text or just ask for anything but "(taken)".
std::string refusal(std::vector<const char*> arguments) {
  const auto result = parse_command_line(arguments);
  const auto* error = std::get_if<front::UsageError>(&result);
  return error ? error->message : "(taken)";
}

// A line such as --help alone has no command, so the pointer is tested before its name is asked
// for.
std::string command_name(const CommandLine& line) {
  return line.command ? std::string(line.command->name()) : "(none)";
}

TEST(Arguments, OptionsMayStandBeforeOrAfterTheCommand) {
  // Values come both as the next argument and after an equals sign, and options also stand between
  // the two addresses u1 and u2.
  const CommandLine a =
      parsed({"--json", "--no-fallback", "--service", "is.gd", "shorten", "u1", "--timeout=5", "u2",
              "--catalogue=https://h/c/", "--proxy", "http://p:1", "--no-history"});
  EXPECT_EQ(command_name(a), "shorten");
  EXPECT_TRUE(a.shared.json);
  EXPECT_TRUE(a.shared.no_fallback);
  EXPECT_TRUE(a.shared.no_history);
  EXPECT_EQ(a.shared.timeout_seconds, 5);
  EXPECT_EQ(a.shared.catalogue, "https://h/c/");
  EXPECT_EQ(a.shared.proxy, "http://p:1");
}

TEST(Arguments, DoubleDashEndsTheOptions) {
  // After the double dash --json is an address, so the flag stays off. In the next line list
  // refuses it as an address and not as an option.
  EXPECT_FALSE(parsed({"shorten", "--", "--json", "-", "list"}).shared.json);
  EXPECT_EQ(refusal({"list", "--", "--json"}), "list takes no addresses");
}

TEST(Arguments, HelpAndVersionWinOverEverythingElse) {
  // The command is kept along with the help flag, which tells its own help from the overview.
  const CommandLine command_help = parsed({"shorten", "x", "-h"});
  EXPECT_TRUE(command_help.help);
  EXPECT_EQ(command_name(command_help), "shorten");
  EXPECT_TRUE(parsed({"--version", "list"}).version);
  const CommandLine overview = parsed({"--help", "--version"});
  EXPECT_TRUE(overview.help);
  EXPECT_FALSE(overview.command);
  // A command that could not run still has its help.
  EXPECT_TRUE(parsed({"expand", "--help"}).help);
}

TEST(Arguments, FlagWithAValueIsAnError) {
  EXPECT_EQ(refusal({"list", "--json=yes"}), "option --json takes no value");
  EXPECT_EQ(refusal({"history", "--clear=1"}), "option --clear takes no value");
}

// Each command takes its own options and the shared ones; another command's
// option names its owner.
TEST(Arguments, AnOptionBelongsToItsCommands) {
  // In the --limit case the option comes before the command, so whose option it is can be judged
  // only once the command is known.
  const struct {
    std::vector<const char*> arguments;
    std::string error;
  } cases[] = {
      {{"list", "--service", "a"}, "--service belongs to the shorten and check commands"},
      {{"list", "--hops", "3"}, "--hops belongs to the expand command"},
      {{"history", "--alias", "a"}, "--alias belongs to the shorten and service commands"},
      {{"--limit", "3", "shorten", "a"}, "--limit belongs to the history command"},
      {{"shorten", "--method", "GET", "a"}, "--method belongs to the service command"},
      {{"expand", "--address", "u", "a"}, "--address belongs to the check command"},
      {{"list", "--fast"}, "unknown option '--fast'"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.arguments), c.error) << c.arguments[0];
}

// --alias names a link for shorten, and is a service's template for service add.
TEST(Arguments, AliasBelongsToItsCommand) {
  EXPECT_EQ(command_name(parsed({"shorten", "--alias", "mine", "https://example.com/"})), "shorten");
  // The value of --alias holds an equals sign itself, so the argument has to be cut at the first
  // one: cut at the second, the name would be "--alias=&n".
  EXPECT_EQ(command_name(parsed({"service", "add", "Mine", "--method", "GET", "--api-path",
                                 "https://s.example/", "--data", "$Url$", "--alias=&n=$Alias$"})),
            "service");
  EXPECT_EQ(refusal({"shorten", "--alias", "", "https://example.com/"}),
            "--alias needs a name of 1 to 64 of A-Z a-z 0-9 _ -");
  // One name cannot serve two addresses, and neither list nor service list takes --alias. Only the
  // refusal is checked here, not its wording.
  for (const std::vector<const char*>& wrong :
       {std::vector<const char*>{"shorten", "--alias", "a", "https://a.example/", "https://b.example/"},
        std::vector<const char*>{"list", "--alias", "a"},
        std::vector<const char*>{"service", "list", "--alias=x"}})
    EXPECT_NE(refusal(wrong), "(taken)") << wrong[0];
}

TEST(Arguments, ValuesAreCheckedByTheirCommand) {
  EXPECT_THAT(refusal({"expand", "--hops", "0", "a"}),
              HasSubstr("--hops needs a whole number from 1 to 100"));
  EXPECT_THAT(refusal({"history", "--export", "xml"}), HasSubstr("csv or json"));
  // The -1 is read as the value of --delete and refused as an id, not taken for an option.
  EXPECT_THAT(refusal({"history", "--delete", "-1"}), HasSubstr("--delete needs the id"));
  EXPECT_EQ(refusal({"history", "--yes"}), "--yes goes only with history --clear");
  EXPECT_EQ(refusal({"service", "frob"}),
            "unknown service action 'frob' (the actions are list, add, remove and set-key)");
  // Although --json is a shared option, a command may still refuse it.
  EXPECT_EQ(refusal({"service", "list", "--json"}), "service takes no --json");
}

// A command's help shows its own options and none of another command's.
TEST(Help, EachCommandShowsOnlyItsOwnOptions) {
  const auto commands = all_commands();
  for (const auto& command : commands) {
    const std::string help = command_help_text(*command);
    EXPECT_THAT(help, HasSubstr("Usage: quorvel-cli ")) << command->name();
    // The spaces around the name make it match a whole entry of the option list, not part of a
    // longer option name.
    for (const OptionHelp& option : command->options())
      EXPECT_THAT(help, HasSubstr("  " + std::string(option.name) + " ")) << command->name();
    for (const auto& other : commands) {
      for (const OptionHelp& option : other->options()) {
        // Two commands may have an option of the same name, as shorten and service do with
        // --alias. Such names are skipped, or a command would fail for showing its own option.
        // This also skips everything when other is the command itself.
        const bool shared_name = std::ranges::any_of(
            command->options(), [&](const OptionHelp& own) { return own.name == option.name; });
        if (shared_name) continue;
        EXPECT_THAT(help, Not(HasSubstr("  " + std::string(option.name) + " ")))
            << command->name() << " shows " << option.name;
      }
    }
  }
}

TEST(Help, TheOverviewNamesEveryCommandAndTheSharedOptions) {
  const std::string overview = overview_text();
  for (const auto& command : all_commands()) EXPECT_THAT(overview, HasSubstr(command->summary()));
  for (const OptionHelp& option : shared_options())
    EXPECT_THAT(overview, HasSubstr("  " + std::string(option.name)));
  EXPECT_THAT(overview, Not(HasSubstr("  --hops N")));
}

}  // namespace
}  // namespace quorvel::cli
