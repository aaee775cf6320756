// quorvel-cli service list|add|remove|set-key: the user's own services.
#include <unistd.h>

#include <utility>

#include "cli/command.h"
#include "cli/own_service_actions.h"
#include "front/own_service_rows.h"

namespace quorvel::cli {
namespace {

// Reads an action, a service name and the fields of a new service from the command line, and
// passes them to run_service_command(), which does the work. Options may come before the action,
// so take_option() stores them without judging and check() decides once everything is known which
// of them fit. The actions table ties the words typed to the enum, for parsing and for messages
// alike. The key has no option that takes it as a value: standard input is handed on for reading
// it.
constexpr OptionHelp service_options[] = {
    {"--method", "GET|POST", "the request's method"},
    {"--api-path", "URL", "the http or https address of the request"},
    {"--data", "TEMPLATE",
     "the request data (POST body, or appended to a GET\n"
     "address); $Url$ marks the long address, in the data\n"
     "or in the API path"},
    {"--header", "LINE",
     "an extra header line such as 'X-API-KEY: $Key$'\n"
     "(repeatable; Host and Content-Length cannot be set)"},
    {"--encoding", "E",
     "how $Url$ is filled: percent (every byte as %XX, the\n"
     "default), form (form encoding of the UTF-8 address) or\n"
     "json (the contents of a JSON string, for a JSON body)"},
    {"--reply-key", "KEY", "the member of the JSON reply that holds the link"},
    {"--alias", "TEMPLATE",
     "appended to the data when shorten --alias NAME asks\n"
     "for a name; $Alias$ marks the name"},
    {"--key-stdin", "",
     "read the key from standard input and keep it in the\n"
     "desktop keyring"},
};

// A new action needs a row here to be accepted, and its word added to the two messages that spell
// out the list.
constexpr std::pair<std::string_view, ServiceAction> actions[] = {
    {"list", ServiceAction::list},
    {"add", ServiceAction::add},
    {"remove", ServiceAction::remove},
    {"set-key", ServiceAction::set_key},
};

// The table is searched backwards, from enum to word. The last return is reached only by a value
// without a row.
std::string_view action_word(ServiceAction action) {
  for (const auto& [word, named] : actions) {
    if (named == action) return word;
  }
  return "list";
}

constexpr CommandText service_text{
    .name = "service",
    .usage =
        "service list\n"
        "service add NAME --method GET|POST --api-path URL --data TEMPLATE\n"
        "                   [--header LINE]... [--encoding percent|form|json]\n"
        "                   [--reply-key KEY] [--alias TEMPLATE] [--key-stdin]\n"
        "service remove NAME\n"
        "service set-key NAME",
    .summary =
        "  service list          print your own services: name, method, API path and\n"
        "                        whether the keyring holds a key for it\n"
        "  service add NAME      add a service of your own (quorvel-cli service --help)\n"
        "  service remove NAME   remove one, and its key from the keyring\n"
        "  service set-key NAME  store the key of a service in the desktop keyring;\n"
        "                        the key is read from standard input, never from an\n"
        "                        argument",
    .options = service_options,
    .notes =
        "Own services are documents in $XDG_CONFIG_HOME/quorvel/services/, listed\n"
        "after the catalogue's services and numbered on. The options above are those\n"
        "of service add. $Key$ in the API path, the data or a header is replaced by\n"
        "the key only when the request is sent; the key is never written to a file.\n"
        "\n"
        "Exit status: 0 done; 1 not done; 2 usage error.",
};

class ServiceCommand final : public Command {
 public:
  ServiceCommand() : Command(service_text) {}

  // Any option sets options_given_, even one with an empty value, so check() can refuse options on
  // the other actions.
  std::optional<front::UsageError> take_option(std::string_view option, const std::string& value) override {
    options_given_ = true;
    // Each option that holds one value is paired with the member it fills, so a new one needs just
    // a row. Given twice, the later value replaces the earlier.
    const std::pair<std::string_view, std::optional<std::string>*> valued[] = {
        {"--method", &arguments_.method},       {"--api-path", &arguments_.api_path},
        {"--data", &arguments_.data},           {"--encoding", &arguments_.encoding},
        {"--reply-key", &arguments_.reply_key}, {"--alias", &arguments_.alias},
    };
    for (const auto& [name, target] : valued) {
      if (option == name) *target = value;
    }
    // Headers add up instead, in the order given.
    if (option == "--header") arguments_.headers.push_back(value);
    if (option == "--key-stdin") arguments_.key_stdin = true;
    return std::nullopt;
  }

  // service ACTION, then the service's name.
  std::optional<front::UsageError> take_argument(std::string_view argument) override {
    if (!action_) {
      for (const auto& [word, action] : actions) {
        if (argument == word) action_ = action;
      }
      if (!action_)
        return front::UsageError{"unknown service action '" + std::string(argument) +
                                 "' (the actions are list, add, remove and set-key)"};
    } else if (arguments_.name.empty() && *action_ != ServiceAction::list && !argument.empty()) {
      arguments_.name = argument;
    } else {
      return front::UsageError{"unexpected argument '" + std::string(argument) + "'"};
    }
    return std::nullopt;
  }

  // Runs after all options and arguments are in. The first test guards every later use of
  // *action_, here and in run().
  std::optional<front::UsageError> check(const SharedOptions& shared) const override {
    if (!action_) return front::UsageError{"service needs an action: list, add, remove or set-key"};
    if (*action_ != ServiceAction::list && arguments_.name.empty())
      return front::UsageError{"service " + std::string(action_word(*action_)) + " needs the service's NAME"};
    if (*action_ != ServiceAction::add && options_given_)
      return front::UsageError{"the options of a service belong to service add"};
    // What counts is that the three were given, not what they hold: --data with an empty template
    // passes here, while leaving --data out is refused.
    if (*action_ == ServiceAction::add && (!arguments_.method || !arguments_.api_path || !arguments_.data))
      return front::UsageError{"service add needs --method, --api-path and --data"};
    if (shared.json) return front::UsageError{"service takes no --json"};
    return std::nullopt;
  }

  int run(const SharedOptions&, front::StandardOutput& output, front::StandardError& errors) override {
    // The action is kept apart while parsing, so that unset can be told from a real one, and joins
    // a copy of the other arguments here.
    ServiceArguments arguments = arguments_;
    arguments.action = *action_;
    return run_service_command(arguments, front::user_own_services_folder(), STDIN_FILENO, output, errors);
  }

 private:
  // Empty until the first argument names an action; take_argument() uses that to tell the action
  // from the name.
  std::optional<ServiceAction> action_;
  ServiceArguments arguments_;
  bool options_given_ = false;
};

}  // namespace

std::unique_ptr<Command> make_service_command() { return std::make_unique<ServiceCommand>(); }

}  // namespace quorvel::cli
