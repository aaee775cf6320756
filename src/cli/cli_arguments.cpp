#include "cli/cli_arguments.h"

#include <charconv>
#include <string_view>

namespace quorvel::cli {
namespace {

// Long enough for any real service, short enough that seconds stay countable in milliseconds.
constexpr int longest_timeout_seconds = 86400;

struct OptionValue {
  std::string_view name;
  std::optional<std::string_view> inline_value;  // from --name=value
};

OptionValue split_option(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos) return {argument, std::nullopt};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

std::optional<int> parse_timeout(std::string_view value) {
  int seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (seconds < 1 || seconds > longest_timeout_seconds) return std::nullopt;
  return seconds;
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
    } else if (option.name == "--catalogue") {
      if (auto value = value_for(option)) result_.catalogue = std::move(*value);
    } else if (option.name == "--proxy") {
      if (auto value = value_for(option)) result_.proxy = std::move(*value);
    } else if (option.name == "--service") {
      if (auto value = value_for(option)) result_.service = std::move(*value);
    } else if (option.name == "--timeout") {
      const auto value = value_for(option);
      if (!value) return;
      const auto seconds = parse_timeout(*value);
      if (!seconds) {
        return fail("--timeout needs a whole number of seconds from 1 to " +
                    std::to_string(longest_timeout_seconds) + ", not '" + *value + "'");
      }
      result_.timeout_seconds = *seconds;
    } else {
      fail("unknown option '" + std::string(option.name) + "'");
    }
  }

  void positional(std::string_view argument) {
    if (command_) {
      result_.addresses.emplace_back(argument);
    } else if (argument == "list") {
      command_ = Command::list;
    } else if (argument == "shorten") {
      command_ = Command::shorten;
    } else {
      fail("unknown command '" + std::string(argument) + "' (the commands are list and shorten)");
    }
  }

  std::variant<Arguments, UsageError> finish() {
    if (help_) return with_command(Command::help);
    if (version_) return with_command(Command::version);
    if (!command_) return UsageError{"no command given (the commands are list and shorten)"};
    if (*command_ == Command::list) {
      if (!result_.addresses.empty()) return UsageError{"list takes no addresses"};
      if (result_.service) return UsageError{"--service belongs to the shorten command"};
    }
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
  bool help_ = false;
  bool version_ = false;
  std::optional<UsageError> error_;
};

}  // namespace

std::variant<Arguments, UsageError> parse_arguments(std::span<const char* const> arguments) {
  return Parser(arguments).parse();
}

std::string help_text() {
  return R"(Usage: quorvel-cli [OPTION]... list
       quorvel-cli [OPTION]... shorten [--service NAME|NUMBER] [URL]...

Turns long web addresses into short links through the shortening services of
the Quorvel catalogue.

Commands:
  list                  print the interfaces of the catalogue, one per line:
                        number, name, method, author and version
  shorten [URL]...      print one short link per address, in the order given;
                        without URL, read addresses from standard input, one
                        per line (blank lines are skipped)

Options:
  --service NAME|NUMBER the interface to use (a name in any letter case, or its
                        number in the list); default: the first interface
  --catalogue LOCATION  read the catalogue from LOCATION, an http or https base
                        address or a local folder, instead of the usual one
  --no-fallback         use only that location: when it fails, no last good
                        copy and no bundled catalogue (exit status 3)
  --proxy URL           send every request through this HTTP proxy
                        (host:port or http://host:port)
  --timeout SECONDS     give up on a service that is silent this long
                        (default 30)
  --json                write JSON: an array for list, one object per line
                        for shorten
  --version             print the version and stop
  -h, --help            print this help and stop

The settings catalogue= and proxy= in $XDG_CONFIG_HOME/quorvel/quorvel.conf
apply as for the window; a flag wins over its setting. When the catalogue
cannot be had, the last good copy is used, else the bundled catalogue.

Exit status: 0 every address shortened; 1 at least one address gave no link;
2 usage error; 3 no catalogue could be loaded; 130 interrupted.)";
}

std::string version_text() { return "quorvel-cli " QUORVEL_VERSION; }

}  // namespace quorvel::cli
