#include "cli/cli_arguments.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

namespace quorvel::cli {
namespace {

// Long enough for any real service, short enough that seconds stay countable in milliseconds.
constexpr int longest_timeout_seconds = 86400;
constexpr int most_hops = 100;

constexpr const char* command_list = " (the commands are list, shorten, expand, check, history and service)";

struct OptionValue {
  std::string_view name;
  std::optional<std::string_view> inline_value;  // from --name=value
};

OptionValue split_option(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos) return {argument, std::nullopt};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

std::optional<int> parse_count(std::string_view value, int most) {
  int count = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (count < 1 || count > most) return std::nullopt;
  return count;
}

// A whole number from low to high, nothing else.
template <typename Number>
std::optional<Number> parse_number(std::string_view value, Number low, Number high) {
  Number number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (number < low || number > high) return std::nullopt;
  return number;
}

class Parser final {
 public:
  explicit Parser(std::span<const char* const> arguments) : arguments_(arguments) {}

  std::variant<Arguments, UsageError> parse() {
    while (next_ < arguments_.size()) {
      const std::string_view argument = arguments_[next_++];
      if (argument == "--") {
        while (next_ < arguments_.size()) positional(arguments_[next_++]);
      } else if (argument.size() > 1 && argument[0] == '-') {
        option(argument);
      } else {
        positional(argument);
      }
      if (error_) return *error_;
    }
    return finish();
  }

 private:
  void fail(std::string message) {
    if (!error_) error_ = UsageError{std::move(message)};
  }

  std::optional<std::string> value_for(const OptionValue& option) {
    if (option.inline_value) return std::string(*option.inline_value);
    if (next_ < arguments_.size()) return std::string(arguments_[next_++]);
    fail("option " + std::string(option.name) + " needs a value");
    return std::nullopt;
  }

  void option(std::string_view argument) {
    const OptionValue option = split_option(argument);
    const auto flag = [&](bool& target) {
      if (option.inline_value) return fail("option " + std::string(option.name) + " takes no value");
      target = true;
    };
    if (option.name == "--help" || option.name == "-h") {
      flag(help_);
    } else if (option.name == "--version") {
      flag(version_);
    } else if (option.name == "--json") {
      flag(result_.json);
    } else if (option.name == "--no-fallback") {
      flag(result_.no_fallback);
    } else if (option.name == "--no-verify") {
      flag(result_.no_verify);
    } else if (option.name == "--alias") {
      if (auto value = value_for(option)) result_.alias = std::move(*value);
    } else if (option.name == "--address") {
      if (auto value = value_for(option)) result_.test_address = std::move(*value);
    } else if (option.name == "--hops") {
      const auto value = value_for(option);
      if (!value) return;
      const auto hops = parse_count(*value, most_hops);
      if (!hops)
        return fail("--hops needs a whole number from 1 to " + std::to_string(most_hops) + ", not '" +
                    *value + "'");
      result_.max_hops = *hops;
    } else if (option.name == "--no-history") {
      flag(result_.no_history);
    } else if (option.name == "--clear") {
      flag(result_.clear);
    } else if (option.name == "--yes") {
      flag(result_.yes);
    } else if (option.name == "--limit" || option.name == "--delete" || option.name == "--export") {
      if (const auto value = value_for(option)) history_option(option.name, *value);
    } else if (option.name == "--catalogue") {
      if (auto value = value_for(option)) result_.catalogue = std::move(*value);
    } else if (option.name == "--proxy") {
      if (auto value = value_for(option)) result_.proxy = std::move(*value);
    } else if (option.name == "--service") {
      if (auto value = value_for(option)) result_.service = std::move(*value);
    } else if (service_option(option)) {
    } else if (many_links_option(option)) {
    } else if (option.name == "--timeout") {
      const auto value = value_for(option);
      if (!value) return;
      const auto seconds = parse_count(*value, longest_timeout_seconds);
      if (!seconds) {
        return fail("--timeout needs a whole number of seconds from 1 to " +
                    std::to_string(longest_timeout_seconds) + ", not '" + *value + "'");
      }
      result_.timeout_seconds = *seconds;
    } else {
      fail("unknown option '" + std::string(option.name) + "'");
    }
  }

  bool many_links_option(const OptionValue& option) {
    const bool takes_value =
        option.name == "--csv" || option.name == "--parallel" || option.name == "--format";
    if (!takes_value && option.name != "--text" && option.name != "--strip-tracking") return false;
    many_links_given_ = true;
    std::string value;
    if (takes_value) {
      auto given = value_for(option);
      if (!given) return true;
      value = std::move(*given);
    } else if (option.inline_value) {
      fail("option " + std::string(option.name) + " takes no value");
      return true;
    }
    std::string error;
    result_.many_links.take(option.name, value, error);
    if (!error.empty()) fail(error + ", not '" + value + "'");
    return true;
  }

  void history_option(std::string_view name, const std::string& value) {
    history_options_.push_back(std::string(name));
    if (name == "--export") {
      if (value != "csv" && value != "json") return fail("--export takes csv or json, not '" + value + "'");
      result_.export_format = value;
    } else if (name == "--limit") {
      const auto limit = parse_number(value, 1, 1'000'000);
      if (!limit) return fail("--limit needs a whole number from 1 to 1000000, not '" + value + "'");
      result_.limit = *limit;
    } else {
      const auto id = parse_number<std::int64_t>(value, 1, std::numeric_limits<std::int64_t>::max());
      if (!id) return fail("--delete needs the id of a link (a whole number from 1), not '" + value + "'");
      result_.delete_id = *id;
    }
  }

  std::optional<UsageError> check_history() const {
    const int actions =
        (result_.export_format ? 1 : 0) + (result_.delete_id ? 1 : 0) + (result_.clear ? 1 : 0);
    if (actions > 1) return UsageError{"history takes only one of --export, --delete and --clear"};
    if (result_.addresses.size() > 1)
      return UsageError{"history takes one search text; quote it if it has spaces"};
    if (actions == 1 && !result_.addresses.empty())
      return UsageError{"a search text goes only with the history listing"};
    if (actions == 1 &&
        std::find(history_options_.begin(), history_options_.end(), "--limit") != history_options_.end())
      return UsageError{"--limit goes only with the history listing"};
    if (result_.yes && !result_.clear) return UsageError{"--yes goes only with history --clear"};
    if (result_.service) return UsageError{"--service belongs to the shorten command"};
    return std::nullopt;
  }

  // The options of service add; true when the option is one of them.
  bool service_option(const OptionValue& option) {
    ServiceArguments& service = result_.service_command;
    const std::pair<std::string_view, std::optional<std::string>*> valued[] = {
        {"--method", &service.method},     {"--api-path", &service.api_path},   {"--data", &service.data},
        {"--encoding", &service.encoding}, {"--reply-key", &service.reply_key}, {"--alias", &service.alias},
    };
    for (const auto& [name, target] : valued) {
      if (option.name != name) continue;
      if (auto value = value_for(option)) *target = std::move(*value);
      service_options_given_ = true;
      return true;
    }
    if (option.name == "--header") {
      if (auto value = value_for(option)) service.headers.push_back(std::move(*value));
    } else if (option.name == "--key-stdin") {
      if (option.inline_value) fail("option --key-stdin takes no value");
      service.key_stdin = true;
    } else {
      return false;
    }
    service_options_given_ = true;
    return true;
  }

  void positional(std::string_view argument) {
    if (command_ == Command::service) {
      service_word(argument);
    } else if (command_) {
      result_.addresses.emplace_back(argument);
    } else if (argument == "list") {
      command_ = Command::list;
    } else if (argument == "shorten") {
      command_ = Command::shorten;
    } else if (argument == "history") {
      command_ = Command::history;
    } else if (argument == "service") {
      command_ = Command::service;
    } else if (argument == "expand") {
      command_ = Command::expand;
    } else if (argument == "check") {
      command_ = Command::check;
    } else {
      fail("unknown command '" + std::string(argument) + "'" + command_list);
    }
  }

  // service ACTION, then the service's name.
  void service_word(std::string_view argument) {
    ServiceArguments& service = result_.service_command;
    if (!service_action_) {
      constexpr std::pair<std::string_view, ServiceAction> actions[] = {
          {"list", ServiceAction::list},
          {"add", ServiceAction::add},
          {"remove", ServiceAction::remove},
          {"set-key", ServiceAction::set_key},
      };
      for (const auto& [word, action] : actions) {
        if (argument == word) service_action_ = action;
      }
      if (!service_action_)
        fail("unknown service action '" + std::string(argument) +
             "' (the actions are list, add, remove and set-key)");
    } else if (service.name.empty() && *service_action_ != ServiceAction::list && !argument.empty()) {
      service.name = argument;
    } else {
      fail("unexpected argument '" + std::string(argument) + "'");
    }
  }

  std::optional<UsageError> service_problem() {
    if (!service_action_) return UsageError{"service needs an action: list, add, remove or set-key"};
    ServiceArguments& service = result_.service_command;
    service.action = *service_action_;
    if (service.action != ServiceAction::list && service.name.empty())
      return UsageError{"service " + std::string(action_word(service.action)) + " needs the service's NAME"};
    if (service.action != ServiceAction::add && service_options_given_)
      return UsageError{"the options of a service belong to service add"};
    if (service.action == ServiceAction::add && (!service.method || !service.api_path || !service.data))
      return UsageError{"service add needs --method, --api-path and --data"};
    return std::nullopt;
  }

  static std::string_view action_word(ServiceAction action) {
    switch (action) {
      case ServiceAction::add:
        return "add";
      case ServiceAction::remove:
        return "remove";
      case ServiceAction::set_key:
        return "set-key";
      case ServiceAction::list:
        break;
    }
    return "list";
  }

  std::variant<Arguments, UsageError> finish() {
    if (help_) return with_command(Command::help);
    if (version_) return with_command(Command::version);
    if (!command_) return UsageError{std::string("no command given") + command_list};
    // service add's --alias is the service's template, not a link's name.
    if (*command_ == Command::service && result_.alias) {
      result_.service_command.alias = std::exchange(result_.alias, std::nullopt);
      service_options_given_ = true;
    }
    if (service_options_given_ && *command_ != Command::service)
      return UsageError{"the options of a service belong to service add"};
    if (*command_ == Command::history) {
      if (auto error = check_history()) return *error;
      return with_command(*command_);
    }
    if (!history_options_.empty() || result_.clear || result_.yes)
      return UsageError{"--limit, --export, --delete, --clear and --yes belong to the history command"};
    if (*command_ == Command::service) {
      if (auto problem = service_problem()) return *problem;
      if (result_.service || result_.json) return UsageError{"service takes no --service or --json"};
    }
    if (*command_ == Command::list) {
      if (!result_.addresses.empty()) return UsageError{"list takes no addresses"};
      if (result_.service) return UsageError{"--service belongs to the shorten and check commands"};
    }
    if (*command_ == Command::expand) {
      if (result_.addresses.empty()) return UsageError{"expand needs at least one link"};
      if (result_.service) return UsageError{"--service belongs to the shorten and check commands"};
    }
    if (many_links_given_ && *command_ != Command::shorten)
      return UsageError{"--text, --csv, --parallel, --format and --strip-tracking belong to shorten"};
    if (const std::string conflict =
            result_.many_links.conflict(result_.addresses.size(), result_.json, result_.alias.has_value());
        !conflict.empty())
      return UsageError{conflict};
    if (result_.alias && (*command_ != Command::shorten || result_.addresses.size() != 1))
      return UsageError{"--alias names the link of one address given to shorten"};
    if (*command_ == Command::check && !result_.addresses.empty())
      return UsageError{"check takes no addresses (use --address URL)"};
    if (result_.test_address && *command_ != Command::check)
      return UsageError{"--address belongs to the check command"};
    return with_command(*command_);
  }

  Arguments with_command(Command command) {
    result_.command = command;
    return result_;
  }

  std::span<const char* const> arguments_;
  std::size_t next_ = 0;
  Arguments result_;
  std::optional<Command> command_;
  std::optional<ServiceAction> service_action_;
  bool service_options_given_ = false;
  bool many_links_given_ = false;
  bool help_ = false;
  bool version_ = false;
  std::optional<UsageError> error_;
  std::vector<std::string> history_options_;  // the history options given, by name
};

}  // namespace

std::variant<Arguments, UsageError> parse_arguments(std::span<const char* const> arguments) {
  return Parser(arguments).parse();
}

std::string help_text() {
  return R"(Usage: quorvel-cli [OPTION]... list
       quorvel-cli [OPTION]... shorten [--service NAME|NUMBER] [--no-verify] [URL]...
       quorvel-cli [OPTION]... shorten [--service NAME|NUMBER] --alias NAME URL
       quorvel-cli [OPTION]... shorten [--parallel N] [--strip-tracking] [--format csv]
                               (--text [FILE] | --csv FILE | [URL]...)
       quorvel-cli [OPTION]... expand [--hops N] LINK...
       quorvel-cli [OPTION]... check [--service NAME|NUMBER] [--address URL]
       quorvel-cli history [TEXT] [--limit N] [--json]
       quorvel-cli history --export csv|json | --delete ID | --clear [--yes]
       quorvel-cli service list
       quorvel-cli service add NAME --method GET|POST --api-path URL --data TEMPLATE
                   [--header LINE]... [--encoding percent|form|json]
                   [--reply-key KEY] [--alias TEMPLATE] [--key-stdin]
       quorvel-cli service remove NAME
       quorvel-cli service set-key NAME

Turns long web addresses into short links through the shortening services of
the Quorvel catalogue, and checks where short links lead.

Commands:
  list                  print the interfaces of the catalogue, one per line:
                        number, name, method, author and version
  shorten [URL]...      print one short link per address, in the order given;
                        without URL, read addresses from standard input, one
                        per line (blank lines are skipped); each link
                        printed is kept in the history. Each new link is
                        then checked: one request to the short link, never
                        followed, says whether it leads to the address; the
                        outcome goes to standard error
  expand LINK...        follow each link one redirect at a time and print
                        every hop's status and Location; stops at an answer
                        that is no redirect, at a loop, or at a Location that
                        is not http or https (printed, never fetched)
  check                 shorten a test address through each interface (or
                        the one --service names), check each new link and
                        print one line per service with the time it took
  history [TEXT]        print the newest links kept, newest first: id, local
                        time, short link, long address and service; with
                        TEXT, only links whose long address, short link or
                        service holds it (ASCII letter case ignored)
  service list          print your own services: name, method, API path and
                        whether the keyring holds a key for it
  service add NAME      add a service of your own (see below)
  service remove NAME   remove one, and its key from the keyring
  service set-key NAME  store the key of a service in the desktop keyring;
                        the key is read from standard input, never from an
                        argument

Options:
  --service NAME|NUMBER the interface to use (a name in any letter case, or its
                        number in the list); default: the first interface for
                        shorten, every interface for check
  --no-verify           shorten: do not check new links (setting verify=off)
  --alias NAME          shorten: ask for a short link of this name (1 to 64 of
                        A-Z a-z 0-9 _ -), for interfaces that offer it
  --text [FILE]         shorten: print the text of FILE or standard input
                        (UTF-8) with every http and https link replaced by
                        its short link; a link that fails stays as it was
  --csv FILE            shorten: the addresses of the first column headed
                        url, address or long of a CSV file (RFC 4180)
  --parallel N          shorten: up to N requests at once, 1 to 16 (setting
                        parallel=, 4 unless set, for --text and --csv);
                        results still in the order given
  --format csv          shorten: long,short,check,error rows with a header
  --strip-tracking      shorten: remove utm_* and the like from each
                        address first (setting strip_tracking=on)
  --hops N              expand: at most N requests per link (default 10)
  --address URL         check: the address to shorten (default
                        https://example.com/quorvel-check, on a domain
                        reserved for examples)
  --catalogue LOCATION  read the catalogue from LOCATION, an http or https base
                        address or a local folder, instead of the usual one
  --no-fallback         use only that location: when it fails, no last good
                        copy and no bundled catalogue (exit status 3)
  --proxy URL           send every request through this HTTP proxy
                        (host:port or http://host:port)
  --timeout SECONDS     give up on a service that is silent this long
                        (default 30; a link's check and expand's hops: 10)
  --json                write JSON: an array for list, one object per line
                        for shorten, expand, check and history
  --no-history          keep nothing of this run in the history
  --limit N             history: print at most N links (default 20)
  --export csv|json     history: write every link, as CSV with a header row
                        or as a JSON array
  --delete ID           history: remove the link with this id
  --clear               history: remove every link; asks first on a terminal,
                        needs --yes otherwise
  --yes                 history --clear: do not ask
  --version             print the version and stop
  -h, --help            print this help and stop

Own services are documents in $XDG_CONFIG_HOME/quorvel/services/, listed
after the catalogue's interfaces and numbered on. For service add:
  --method GET|POST     the request's method
  --api-path URL        the http or https address of the request
  --data TEMPLATE       the request data (POST body, or appended to a GET
                        address); $Url$ marks the long address, in the data
                        or in the API path
  --header LINE         an extra header line such as 'X-API-KEY: $Key$'
                        (repeatable; Host and Content-Length cannot be set)
  --encoding E          how $Url$ is filled: percent (every byte as %XX, the
                        default), form (form encoding of the UTF-8 address) or
                        json (the contents of a JSON string, for a JSON body)
  --reply-key KEY       the member of the JSON reply that holds the link
  --alias TEMPLATE      appended to the data when shorten --alias NAME asks
                        for a name; $Alias$ marks the name
  --key-stdin           read the key from standard input and keep it in the
                        desktop keyring
$Key$ in the API path, the data or a header is replaced by the key only when
the request is sent; the key is never written to a file.

The settings catalogue=, proxy= and verify= in
$XDG_CONFIG_HOME/quorvel/quorvel.conf apply as for the window; a flag wins
over its setting. history=off there keeps no history at all. The history is
$XDG_DATA_HOME/quorvel/history.sqlite3, shared with the window. When the
catalogue cannot be had, the last good copy is used, else the bundled
catalogue.

Exit status: 0 every address shortened (and no new link leads elsewhere),
every link expanded to an answer, or every service checked works and its link
leads to the test address; 1 otherwise; 2 usage error; 3 no catalogue could
be loaded; 130 interrupted.
history: 0 done; 1 the history is off, could not be read or changed, holds no
such id, or --clear was not confirmed; 2 usage error.
service: 0 done; 1 not done; 2 usage error.)";
}

std::string version_text() { return "quorvel-cli " QUORVEL_VERSION; }

}  // namespace quorvel::cli
