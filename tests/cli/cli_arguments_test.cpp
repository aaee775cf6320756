#include "cli/cli_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::cli {
namespace {

Arguments parsed(std::vector<const char*> arguments) {
  auto result = parse_arguments(arguments);
  if (auto* error = std::get_if<UsageError>(&result)) ADD_FAILURE() << error->message;
  return std::get_if<Arguments>(&result) ? std::get<Arguments>(result) : Arguments{};
}

TEST(Arguments, OptionsMayStandBeforeOrAfterTheCommand) {
  const Arguments a = parsed({"--json", "--no-fallback", "shorten", "--service", "is.gd", "u1", "--timeout=5",
                              "u2", "--catalogue=https://h/c/", "--proxy", "http://p:1"});
  EXPECT_EQ(a.command, Command::shorten);
  EXPECT_TRUE(a.json);
  EXPECT_TRUE(a.no_fallback);
  EXPECT_EQ(a.service, "is.gd");
  EXPECT_EQ(a.timeout_seconds, 5);
  EXPECT_EQ(a.catalogue, "https://h/c/");
  EXPECT_EQ(a.proxy, "http://p:1");
  EXPECT_EQ(a.addresses, (std::vector<std::string>{"u1", "u2"}));
}

TEST(Arguments, DoubleDashEndsTheOptions) {
  const Arguments a = parsed({"shorten", "--", "--json", "-", "list"});
  EXPECT_FALSE(a.json);
  EXPECT_EQ(a.addresses, (std::vector<std::string>{"--json", "-", "list"}));
}

TEST(Arguments, LaterValueWins) {
  EXPECT_EQ(parsed({"shorten", "--service", "a", "--service=b"}).service, "b");
}

TEST(Arguments, HelpAndVersionWinOverEverythingElse) {
  EXPECT_EQ(parsed({"shorten", "x", "-h"}).command, Command::help);
  EXPECT_EQ(parsed({"--version", "list"}).command, Command::version);
  EXPECT_EQ(parsed({"--help", "--version"}).command, Command::help);
}

TEST(Arguments, FlagWithAValueIsAnError) {
  EXPECT_TRUE(
      std::holds_alternative<UsageError>(parse_arguments(std::vector<const char*>{"list", "--json=yes"})));
}

// --alias names a link for shorten, and is a service's template for service add.
TEST(Arguments, AliasBelongsToItsCommand) {
  const Arguments named = parsed({"shorten", "--alias", "mine", "https://example.com/"});
  EXPECT_EQ(named.alias, "mine");
  const Arguments added = parsed({"service", "add", "Mine", "--method", "GET", "--api-path",
                                  "https://s.example/", "--data", "$Url$", "--alias=&n=$Alias$"});
  EXPECT_EQ(added.service_command.alias, "&n=$Alias$");
  EXPECT_FALSE(added.alias);
  for (const std::vector<const char*>& wrong :
       {std::vector<const char*>{"shorten", "--alias", "a", "https://a.example/", "https://b.example/"},
        std::vector<const char*>{"list", "--alias", "a"},
        std::vector<const char*>{"service", "list", "--alias=x"}})
    EXPECT_TRUE(std::holds_alternative<UsageError>(parse_arguments(wrong))) << wrong[0];
}

}  // namespace
}  // namespace quorvel::cli
