// quorvel-cli check: does each service still work, and do its links lead where they should?
#include "cli/cli_catalogue.h"
#include "cli/command.h"
#include "cli/service_check_run.h"
#include "front/service_choice.h"

namespace quorvel::cli {
namespace {

// Collects the test's settings from the command line and the configuration into one
// ServiceCheckRun, then hands it to run_service_check(), whose result is the exit status. The
// parser's calls only store what they are given; a stray argument is noted and refused by check().
// run() loads settings and catalogue together, and picks either the one service named or all of
// them.
constexpr OptionHelp check_options[] = {
    {"--service", "NAME|NUMBER",
     "check only this service (a name in any letter case,\n"
     "or its number in the list); default: every service"},
    {"--address", "URL",
     "the address to shorten (default\n"
     "https://example.com/quorvel-check, on a domain\n"
     "reserved for examples)"},
};

constexpr CommandText check_text{
    .name = "check",
    .usage = "[OPTION]... check [--service NAME|NUMBER] [--address URL]",
    .summary =
        "  check                 shorten a test address through each service (or\n"
        "                        the one --service names), check each new link and\n"
        "                        print one line per service with the time it took",
    .options = check_options,
    .notes =
        "Exit status: 0 every service checked works and its link leads to the test\n"
        "address; 1 otherwise; 2 usage error; 3 no catalogue could be loaded;\n"
        "130 interrupted.",
};

class CheckCommand final : public Command {
 public:
  CheckCommand() : Command(check_text) {}

  // Only two options are declared, so what is not --service is --address. A repeated option
  // replaces its earlier value.
  std::optional<front::UsageError> take_option(std::string_view option, const std::string& value) override {
    (option == "--service" ? service_ : address_) = value;
    return std::nullopt;
  }
  std::optional<front::UsageError> take_argument(std::string_view) override {
    given_argument_ = true;
    return std::nullopt;
  }
  std::optional<front::UsageError> check(const SharedOptions&) const override {
    if (given_argument_) return front::UsageError{"check takes no addresses (use --address URL)"};
    return std::nullopt;
  }

  int run(const SharedOptions& shared, front::StandardOutput& output, front::StandardError& errors) override {
    auto loaded = services_for_run(shared, true, errors);
    // On failure the variant holds the exit status to return instead of the loaded services.
    if (const int* status = std::get_if<int>(&loaded)) return *status;
    // These names refer into loaded, and run.services keeps pointers to entries of the catalogue,
    // so loaded must stay alive and unchanged until run_service_check() returns.
    const auto& [settings, services] = std::get<RunServices>(loaded);
    ServiceCheckRun run;
    // A name or number that fits no service ends as a usage error, before any service is checked.
    if (service_) {
      const auto service = front::choose_service(services.interfaces, service_);
      if (const auto* error = std::get_if<front::UsageError>(&service))
        return report_usage_error(errors, *error);
      run.services.push_back(std::get<const front::InterfaceEntry*>(service));
    } else {
      for (const front::InterfaceEntry& entry : services.interfaces) run.services.push_back(&entry);
    }
    // Without --address the run keeps the default address that ServiceCheckRun starts with.
    if (address_) run.address = *address_;
    run.generation = settings.generation;
    run.link_requests = settings.link_requests;
    run.json = shared.json;
    return run_service_check(run, output, errors);
  }

 private:
  std::optional<std::string> service_;  // NAME or NUMBER
  std::optional<std::string> address_;  // the address each service shortens
  bool given_argument_ = false;
};

}  // namespace

std::unique_ptr<Command> make_check_command() { return std::make_unique<CheckCommand>(); }

}  // namespace quorvel::cli
