// quorvel-cli expand: where each link leads, one redirect at a time.
#include <vector>

#include "cli/cli_settings.h"
#include "cli/command.h"
#include "cli/expand_run.h"
#include "cli/whole_number.h"

namespace quorvel::cli {
namespace {

// Gathers links and a limit on hops, and passes them with the configured request settings to
// run_expand(), which does the following and printing. Links are kept in the order given,
// duplicates included, and check() refuses an empty list before run() is reached.
constexpr int most_hops = 100;

constexpr OptionHelp expand_options[] = {
    {"--hops", "N", "at most N requests per link (default 10)"},
};

constexpr CommandText expand_text{
    .name = "expand",
    .usage = "[OPTION]... expand [--hops N] LINK...",
    .summary =
        "  expand LINK...        follow each link one redirect at a time and print\n"
        "                        every hop's status and Location; stops at an answer\n"
        "                        that is no redirect, at a loop, or at a Location that\n"
        "                        is not http or https (printed, never fetched)",
    .options = expand_options,
    .notes =
        "Exit status: 0 every link expanded to an answer; 1 otherwise; 2 usage error;\n"
        "130 interrupted.",
};

class ExpandCommand final : public Command {
 public:
  ExpandCommand() : Command(expand_text) {}

  std::optional<front::UsageError> take_option(std::string_view, const std::string& value) override {
    // Both ends are allowed: 1 and 100 pass, while 0, 101 and a word give no number and end as a
    // usage error that names the range. The limit holds for one link, not for all links together.
    const auto hops = whole_number(value, 1, most_hops);
    if (!hops)
      return front::UsageError{"--hops needs a whole number from 1 to " + std::to_string(most_hops) +
                               ", not '" + value + "'"};
    max_hops_ = *hops;
    return std::nullopt;
  }
  std::optional<front::UsageError> take_argument(std::string_view argument) override {
    // The argument is only a view, so its text is copied into a string that lives as long as the
    // command.
    links_.emplace_back(argument);
    return std::nullopt;
  }
  std::optional<front::UsageError> check(const SharedOptions&) const override {
    if (links_.empty()) return front::UsageError{"expand needs at least one link"};
    return std::nullopt;
  }

  int run(const SharedOptions& shared, front::StandardOutput& output, front::StandardError& errors) override {
    const auto settings = settings_for_run(shared, errors);
    // Settings that cannot be used end the command with the usage status before any link is
    // requested.
    if (!settings) return usage_status;
    return run_expand({links_, max_hops_, settings->link_requests, shared.json}, output, errors);
  }

 private:
  // The default is also written out in the help text of --hops; change both together.
  int max_hops_ = 10;
  std::vector<std::string> links_;
};

}  // namespace

std::unique_ptr<Command> make_expand_command() { return std::make_unique<ExpandCommand>(); }

}  // namespace quorvel::cli
