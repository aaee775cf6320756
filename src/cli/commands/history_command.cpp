// quorvel-cli history: list, search, export, delete and clear the links kept.
#include <limits>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/command.h"
#include "cli/history_actions.h"
#include "cli/terminal_question.h"
#include "cli/whole_number.h"
#include "core/data_paths.h"

namespace quorvel::cli {
namespace {

// Turns the command line into one HistoryRequest and runs it on the history database. Options are
// checked one at a time as they arrive, and check() then judges the combination, since an option
// may come before or after the one it conflicts with. With none of --export, --delete and --clear,
// the request is the listing, which alone takes a search text and --limit. run() opens the store
// last, after the history is known to be on and a clear is known to be confirmable.
constexpr OptionHelp history_options[] = {
    {"--limit", "N", "print at most N links (default 20)"},
    {"--export", "csv|json",
     "write every link, as CSV with a header row or as a\n"
     "JSON array"},
    {"--delete", "ID", "remove the link with this id"},
    {"--clear", "",
     "remove every link; asks first on a terminal, needs\n"
     "--yes otherwise"},
    {"--yes", "", "with --clear: do not ask"},
};

constexpr CommandText history_text{
    .name = "history",
    .usage =
        "history [TEXT] [--limit N] [--json]\n"
        "history --export csv|json | --delete ID | --clear [--yes]",
    .summary =
        "  history [TEXT]        print the newest links kept, newest first: id, local\n"
        "                        time, short link, long address and service; with\n"
        "                        TEXT, only links whose long address, short link or\n"
        "                        service holds it (ASCII letter case ignored)",
    .options = history_options,
    .notes =
        "The history is $XDG_DATA_HOME/quorvel/history.sqlite3, shared with the\n"
        "window; history=off in quorvel.conf, or --no-history, turns it off.\n"
        "\n"
        "Exit status: 0 done; 1 the history is off, could not be read or changed,\n"
        "holds no such id, or --clear was not confirmed; 2 usage error.",
};

class HistoryCommand final : public Command {
 public:
  HistoryCommand() : Command(history_text) {}

  std::optional<front::UsageError> take_option(std::string_view option, const std::string& value) override {
    if (option == "--clear") {
      request_.clear = true;
    } else if (option == "--yes") {
      request_.yes = true;
    } else if (option == "--export") {
      // The two words must match exactly, in lower case: CSV is refused.
      if (value != "csv" && value != "json")
        return front::UsageError{"--export takes csv or json, not '" + value + "'"};
      request_.export_format = value;
    } else if (option == "--limit") {
      const auto limit = whole_number(value, 1, 1'000'000);
      if (!limit)
        return front::UsageError{"--limit needs a whole number from 1 to 1000000, not '" + value + "'"};
      request_.limit = *limit;
      // The limit has a default, so its value cannot show whether the user gave one; check() needs
      // this flag to refuse --limit beside an action.
      limit_given_ = true;
    } else {
      // This branch is --delete, the one option left. The id is read as 64 bits wide, so every
      // positive id that fits std::int64_t can be named.
      const auto id = whole_number<std::int64_t>(value, 1, std::numeric_limits<std::int64_t>::max());
      if (!id)
        return front::UsageError{"--delete needs the id of a link (a whole number from 1), not '" + value +
                                 "'"};
      request_.delete_id = *id;
    }
    return std::nullopt;
  }
  std::optional<front::UsageError> take_argument(std::string_view argument) override {
    // Every argument is kept, so that check() can count them and suggest quotes: history two words
    // arrives here as two texts.
    texts_.emplace_back(argument);
    return std::nullopt;
  }
  std::optional<front::UsageError> check(const SharedOptions&) const override {
    // Each action given counts one, so --export csv --clear makes 2 and is refused. Repeating the
    // same action still counts one, and the last value holds.
    const int actions =
        (request_.export_format ? 1 : 0) + (request_.delete_id ? 1 : 0) + (request_.clear ? 1 : 0);
    if (actions > 1) return front::UsageError{"history takes only one of --export, --delete and --clear"};
    if (texts_.size() > 1)
      return front::UsageError{"history takes one search text; quote it if it has spaces"};
    if (actions == 1 && !texts_.empty())
      return front::UsageError{"a search text goes only with the history listing"};
    if (actions == 1 && limit_given_) return front::UsageError{"--limit goes only with the history listing"};
    // Without this, --yes beside a listing or a delete would be silently ignored.
    if (request_.yes && !request_.clear) return front::UsageError{"--yes goes only with history --clear"};
    return std::nullopt;
  }

  int run(const SharedOptions& shared, front::StandardOutput& output, front::StandardError& errors) override {
    const auto settings = settings_for_run(shared, errors);
    if (!settings) return usage_status;
    // With the history off the command ends before the Store is made, so the database is not
    // opened, not even for --clear.
    if (!settings->keep_history) {
      errors.report("the history is off (history=off in quorvel.conf, or --no-history)");
      return 1;
    }
    // A question needs a terminal to answer it. Without one, a clear must carry --yes, and is
    // otherwise refused as a usage error before the store is opened.
    if (request_.clear && !request_.yes && !standard_input_is_terminal())
      return report_usage_error(
          errors, front::UsageError{"history --clear needs --yes when standard input is not a terminal"});
    // The search text and the JSON flag are added to a copy, so request_ stays as the options
    // filled it.
    HistoryRequest request = request_;
    if (!texts_.empty()) request.search_text = texts_.front();
    request.json = shared.json;
    history::Store store(core::history_file());
    // run_history() gets the question as a callback and supplies the number of links for it, so
    // the wording and the terminal stay here. The callback's result is the answer of ask_yes().
    return run_history(request, store, output, errors, [](std::int64_t links) {
      return ask_yes("remove all " + std::to_string(links) + " link(s) from the history? [y/N] ");
    });
  }

 private:
  HistoryRequest request_;
  bool limit_given_ = false;
  std::vector<std::string> texts_;  // the search text
};

}  // namespace

std::unique_ptr<Command> make_history_command() { return std::make_unique<HistoryCommand>(); }

}  // namespace quorvel::cli
