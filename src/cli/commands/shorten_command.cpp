// quorvel-cli shorten: every address through one service, one short link each.
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

#include "cli/batch_history.h"
#include "cli/cli_catalogue.h"
#include "cli/cli_settings.h"
#include "cli/command.h"
#include "cli/interruption.h"
#include "cli/many_links.h"
#include "cli/many_links_options.h"
#include "core/data_paths.h"
#include "core/history_record.h"
#include "front/service_choice.h"

namespace quorvel::cli {
namespace {

// Shortens a batch of addresses through one chosen service and keeps the links made in the
// history. Parsing fills the alias, the service, the plain arguments and the options for many
// links, and check() settles which go together. run() loads the settings, starts the history, then
// loads the catalogue and chooses the service. shorten_many() reads the input into a ManyLinks,
// merges options with settings and starts the batch, which calls back for links made so that they
// are recorded. Every source of addresses takes this one path.
constexpr OptionHelp shorten_options[] = {
    {"--service", "NAME|NUMBER",
     "the service to use (a name in any letter case, or its\n"
     "number in the list); default: the first service"},
    {"--alias", "NAME",
     "ask for a short link of this name (1 to 64 of\n"
     "A-Z a-z 0-9 _ -), for services that offer it"},
    {"--text", "",
     "print the text of FILE (the one argument) or standard\n"
     "input (UTF-8) with every http and https link replaced\n"
     "by its short link; a link that fails stays as it was"},
    {"--csv", "FILE",
     "the addresses of the first column headed url, address\n"
     "or long of a CSV file (RFC 4180)"},
    {"--parallel", "N",
     "up to N requests at once, 1 to 16 (setting parallel=,\n"
     "4 unless set); results still in the order given, each\n"
     "line of standard input sent as soon as it is read"},
    {"--format", "csv", "long,short,check,error rows with a header"},
    {"--strip-tracking", "",
     "remove utm_* and the like from each address first\n"
     "(setting strip_tracking=on)"},
};

// Each link printed goes into the history, with its check's outcome.
std::function<void(std::string_view, const core::Generation&, const std::optional<core::LinkCheck>&)>
recorder(BatchHistory& history, const front::InterfaceEntry& service) {
  // The returned function holds references to the history and the service, so both must outlive
  // it. Here they belong to run(), which waits for the batch to return.
  return [&history, &service](std::string_view address, const core::Generation& generation,
                              const std::optional<core::LinkCheck>& check) {
    auto entry = core::history_entry(address, core::AddressForm::utf8,
                                     {service.name(), service.method(), service.api_path()}, generation,
                                     core::history_time_now());
    // No entry could be made from this address and result, so nothing is kept; the link itself is
    // not affected.
    if (!entry) return;
    // The verdict is added only when a check took place; with checking off the entry keeps the
    // verification it was made with.
    if (check) entry->verification = std::string(core::verdict_word(check->verdict));
    history.keep(std::move(*entry));
  };
}

constexpr CommandText shorten_text{
    .name = "shorten",
    .usage =
        "[OPTION]... shorten [--service NAME|NUMBER] [--no-verify] [URL]...\n"
        "[OPTION]... shorten [--service NAME|NUMBER] --alias NAME URL\n"
        "[OPTION]... shorten [--parallel N] [--strip-tracking] [--format csv]\n"
        "                        (--text [FILE] | --csv FILE | [URL]...)",
    .summary =
        "  shorten [URL]...      print one short link per address, in the order given;\n"
        "                        without URL, read addresses from standard input, one\n"
        "                        per line (blank lines are skipped); each link\n"
        "                        printed is kept in the history. Each new link is\n"
        "                        then checked: one request to the short link, never\n"
        "                        followed, says whether it leads to the address; the\n"
        "                        outcome goes to standard error",
    .options = shorten_options,
    .notes =
        "Exit status: 0 every address shortened (and no new link leads elsewhere);\n"
        "1 otherwise; 2 usage error; 3 no catalogue could be loaded; 130 interrupted.",
};

class ShortenCommand final : public Command {
 public:
  ShortenCommand() : Command(shorten_text) {}

  // The options come from three places: --service is handled here, many_links_ is asked next, and
  // what it does not know is --alias.
  std::optional<front::UsageError> take_option(std::string_view option, const std::string& value) override {
    if (option == "--service") {
      service_ = value;
    } else if (std::string error; many_links_.take(option, value, error)) {
      // take() returning true means the option was its own; a filled error then means its value
      // was refused. The value is appended here, so the error text must read well before the words
      // that follow it.
      if (!error.empty()) return front::UsageError{error + ", not '" + value + "'"};
    } else {
      // An empty name would quietly ask for a random link.
      if (value.empty()) return front::UsageError{"--alias needs a name of 1 to 64 of A-Z a-z 0-9 _ -"};
      alias_ = value;
    }
    return std::nullopt;
  }
  std::optional<front::UsageError> take_argument(std::string_view argument) override {
    addresses_.emplace_back(argument);
    return std::nullopt;
  }
  std::optional<front::UsageError> check(const SharedOptions& shared) const override {
    // The number of arguments is passed along because the sources exclude one another: --text
    // takes at most one FILE, for example.
    if (const std::string conflict = many_links_.conflict(addresses_.size(), shared.json, alias_.has_value());
        !conflict.empty())
      return front::UsageError{conflict};
    // One name can serve one link. No argument at all is refused as well, so --alias does not work
    // with addresses from standard input.
    if (alias_ && addresses_.size() != 1)
      return front::UsageError{"--alias names the link of one address given to shorten"};
    return std::nullopt;
  }

  // Order matters for lifetimes: the history, its writer and the catalogue are locals here, and
  // the batch uses them by reference and pointer until shorten_many() returns.
  int run(const SharedOptions& shared, front::StandardOutput& output, front::StandardError& errors) override {
    const auto settings = settings_for_run(shared, errors);
    if (!settings) return usage_status;
    // The history is opened on its writer's thread while the catalogue loads.
    history::Store history(core::history_file(), settings->keep_history);
    // Declared after the store, so it is destroyed first, on the early returns below as well, and
    // does not outlive the store it refers to.
    BatchHistory history_writer(history, errors);
    auto loaded = load_services(settings->catalogue, true, errors);
    // The variant holds an exit status when no catalogue could be loaded.
    if (const int* status = std::get_if<int>(&loaded)) return *status;
    const front::LoadedCatalogue& services = std::get<front::LoadedCatalogue>(loaded);
    // The result points into the catalogue's entries, or is a usage error when the name or number
    // fits none.
    const auto service = front::choose_service(services.interfaces, service_);
    if (const auto* error = std::get_if<front::UsageError>(&service))
      return report_usage_error(errors, *error);
    return shorten_many(shared, *settings, *std::get<const front::InterfaceEntry*>(service), history_writer,
                        output, errors);
  }

 private:
  // The addresses as one batch of the core: the arguments, the lines of
  // standard input, a text or a CSV file.
  int shorten_many(const SharedOptions& shared, const front::RunSettings& settings,
                   const front::InterfaceEntry& service, BatchHistory& history, front::StandardOutput& output,
                   front::StandardError& errors) const {
    // Filled in three steps: read_many_links() sets the input, the lines below the options, and
    // on_made the way back to the history.
    ManyLinks run;
    run.service = &service;
    // Reading gets the interruption descriptor beside standard input, so that a wait for input can
    // end when the user interrupts.
    if (auto error =
            read_many_links({many_links_, addresses_, STDIN_FILENO, interruption_descriptor()}, run)) {
      errors.report(*error);
      return 1;
    }
    // Asked after reading and before the batch starts, so an interrupt during the input ends with
    // its own status and no link is requested.
    if (interrupted()) return interrupted_exit_status;
    run.options.generation = settings.generation;
    run.options.verify = settings.verify;
    run.options.link_requests = settings.link_requests;
    // Either place can switch this on; the command line has no way to switch off a setting that is
    // on.
    run.options.strip_tracking = many_links_.strip_tracking || settings.strip_tracking;
    // --parallel wins over the setting: with parallel=4 configured, --parallel 8 gives 8, and
    // leaving it out gives 4.
    run.options.parallel = many_links_.parallel.value_or(settings.parallel);
    // Set after the settings were copied in, which would otherwise overwrite the name.
    if (alias_) run.options.generation.custom_name = *alias_;
    // CSV is asked for first, then JSON; plain lines are what remains.
    run.output = many_links_.csv_output ? ManyLinksOutput::csv
                 : shared.json          ? ManyLinksOutput::json
                                        : ManyLinksOutput::lines;
    // The recorder is made once and kept inside the callback. The callback reads link.generation
    // without a test, so it must be called only for links that have one.
    run.on_made = [record = recorder(history, service)](const core::BatchLink& link) {
      record(link.sent, *link.generation, link.check);
    };
    return run_many_links(run, output, errors);
  }

  // Empty when --service was not given, which leaves the choice of the default to
  // choose_service().
  std::optional<std::string> service_;  // NAME or NUMBER
  std::optional<std::string> alias_;
  std::vector<std::string> addresses_;  // empty: read standard input; --text's FILE
  ManyLinksOptions many_links_;         // --text, --csv, --parallel, --format, --strip-tracking
};

}  // namespace

std::unique_ptr<Command> make_shorten_command() { return std::make_unique<ShortenCommand>(); }

}  // namespace quorvel::cli
