// quorvel-cli list: the services of the catalogue and the user's own.
#include "cli/cli_catalogue.h"
#include "cli/command.h"
#include "cli/list_output.h"

namespace quorvel::cli {
namespace {

// Prints the catalogue's services followed by the user's own, as text lines or as one JSON value.
// Where the services came from goes to standard error, so standard output holds nothing but the
// list and can be piped. Arguments are noted as they come and refused by check().
constexpr CommandText list_text{
    .name = "list",
    .usage = "[OPTION]... list",
    .summary =
        "  list                  print the services of the catalogue, one per line:\n"
        "                        number, name, method, author and version",
    .options = {},
    .notes = "",
};

class ListCommand final : public Command {
 public:
  ListCommand() : Command(list_text) {}

  // The command declares no options of its own, so there is nothing to store.
  std::optional<front::UsageError> take_option(std::string_view, const std::string&) override {
    return std::nullopt;
  }
  std::optional<front::UsageError> take_argument(std::string_view) override {
    given_argument_ = true;
    return std::nullopt;
  }
  std::optional<front::UsageError> check(const SharedOptions&) const override {
    if (given_argument_) return front::UsageError{"list takes no addresses"};
    return std::nullopt;
  }

  int run(const SharedOptions& shared, front::StandardOutput& output, front::StandardError& errors) override {
    auto loaded = services_for_run(shared, false, errors);
    if (const int* status = std::get_if<int>(&loaded)) return *status;
    // A reference into loaded, which has to outlive the printing.
    const front::LoadedCatalogue& services = std::get<RunServices>(loaded).services;
    errors.report(services.source);
    // Own services stand last in the list. With 12 entries of which 2 are own, 10 are the
    // catalogue's and the message says own services from 11 on (2).
    const std::size_t catalogue_rows = services.interfaces.size() - services.own_rows;
    if (services.own_rows > 0)
      errors.report("own services from " + std::to_string(catalogue_rows + 1) + " on (" +
                    std::to_string(services.own_rows) + ")");
    if (shared.json) return output.write_line(interface_json(services.interfaces)) ? 0 : 1;
    for (const std::string& line : interface_lines(services.interfaces)) {
      // A failed write, such as to a closed pipe, ends the list at once with status 1.
      if (!output.write_line(line)) return 1;
    }
    return 0;
  }

 private:
  bool given_argument_ = false;
};

}  // namespace

std::unique_ptr<Command> make_list_command() { return std::make_unique<ListCommand>(); }

}  // namespace quorvel::cli
