/*
 * Turns the argument list into a command with its options taken, or into the first usage error,
 * and builds the overview and version texts. The parser walks the arguments once, from left to
 * right. Options met before the command word are queued and handed over when the word is found;
 * later ones go straight to the shared options or the chosen command. The command's own check runs
 * last, once everything is taken, and is skipped when help or version was asked for.
 */
#include "cli/cli_arguments.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "cli/command_table.h"
#include "core/data_paths.h"

namespace quorvel::cli {
namespace {

constexpr std::string_view help_option = "--help";
constexpr std::string_view version_option = "--version";

struct GivenOption {
  std::string_view name;
  std::string value;  // "" for a flag
};

bool holds(std::span<const OptionHelp> options, std::string_view name) {
  return std::ranges::any_of(options, [&](const OptionHelp& option) { return option.name == name; });
}

const OptionHelp* find_option(std::span<const OptionHelp> options, std::string_view name) {
  const auto found =
      std::ranges::find_if(options, [&](const OptionHelp& option) { return option.name == name; });
  return found == options.end() ? nullptr : &*found;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string_view>& words) {
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? " and " : ", ";
    list += words[i];
  }
  return list;
}

// Good for one parse() only: that call moves the command and the result out of the object.
class Parser final {
 public:
  explicit Parser(std::span<const char* const> arguments)
      : arguments_(arguments), commands_(all_commands()) {}

  std::variant<CommandLine, front::UsageError> parse() {
    while (next_ < arguments_.size() && !error_) {
      const std::string_view argument = arguments_[next_++];
      // After "--" the rest is positional even with a leading dash; the first of it is the command
      // word if none was chosen yet.
      if (argument == "--") {
        while (next_ < arguments_.size() && !error_) positional(arguments_[next_++]);
      } else if (argument.size() > 1 && argument[0] == '-') {
        option(argument);
      } else {
        // A lone "-" is too short to be an option and comes here, as does an empty argument.
        positional(argument);
      }
    }
    if (error_) return *error_;
    // The slot in commands_ is null after this move, so the check below goes through
    // result_.command.
    if (chosen_ != commands_.end()) result_.command = std::move(*chosen_);
    // Returning before the missing-command error and check() lets --help stand alone or after a
    // command that lacks its arguments; an error met during the walk has already won.
    if (result_.help || result_.version) return std::move(result_);
    if (!result_.command) return front::UsageError{"no command given" + command_list()};
    if (auto error = result_.command->check(result_.shared)) return *error;
    return std::move(result_);
  }

 private:
  std::string command_list() const {
    std::vector<std::string_view> names;
    for (const auto& command : commands_) names.push_back(command->name());
    return " (the commands are " + listed(names) + ")";
  }

  // The option as any command or the shared options know it.
  const OptionHelp* known_option(std::string_view name) const {
    // The command may not be known yet, so the first match decides whether a value follows;
    // commands that share an option name must therefore agree on that.
    if (const OptionHelp* shared = find_option(shared_options(), name)) return shared;
    for (const auto& command : commands_) {
      if (const OptionHelp* own = find_option(command->options(), name)) return own;
    }
    return nullptr;
  }

  void option(std::string_view argument) {
    // Only the first '=' splits: --name=a=b has the value "a=b". Without one, substr takes the
    // whole argument as the name.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const bool inline_value = equals != std::string_view::npos;
    if (name == "-h" || name == help_option || name == version_option) {
      if (inline_value) return fail("option " + std::string(name) + " takes no value");
      (name == version_option ? result_.version : result_.help) = true;
      return;
    }
    const OptionHelp* known = known_option(name);
    if (!known) return fail("unknown option '" + std::string(name) + "'");
    GivenOption given{known->name, {}};
    if (known->value_name.empty()) {
      if (inline_value) return fail("option " + std::string(name) + " takes no value");
    } else if (inline_value) {
      given.value = std::string(argument.substr(equals + 1));
    } else if (next_ < arguments_.size()) {
      // Taken whatever it looks like: in "--hops --help" the second word becomes the value of
      // --hops.
      given.value = arguments_[next_++];
    } else {
      return fail("option " + std::string(name) + " needs a value");
    }
    // Options may stand before the command word; they wait for it.
    if (chosen_ != commands_.end()) {
      take(given);
    } else {
      waiting_.push_back(std::move(given));
    }
  }

  void take(const GivenOption& option) {
    if (holds(shared_options(), option.name)) {
      fail(take_shared_option(result_.shared, option.name, option.value));
    } else if (holds((*chosen_)->options(), option.name)) {
      fail((*chosen_)->take_option(option.name, option.value));
    } else {
      // The option is known but neither shared nor the chosen command's, so at least one other
      // command owns it and the list cannot be empty.
      std::vector<std::string_view> owners;
      for (const auto& command : commands_) {
        if (holds(command->options(), option.name)) owners.push_back(command->name());
      }
      fail(std::string(option.name) + " belongs to the " + listed(owners) + " command" +
           (owners.size() > 1 ? "s" : ""));
    }
  }

  void positional(std::string_view argument) {
    if (chosen_ != commands_.end()) return fail((*chosen_)->take_argument(argument));
    chosen_ = std::ranges::find_if(
        commands_, [&](const std::unique_ptr<Command>& command) { return command->name() == argument; });
    if (chosen_ == commands_.end())
      return fail("unknown command '" + std::string(argument) + "'" + command_list());
    // The exchange empties the queue and the loop takes the options in the order given; after the
    // first error the rest are passed over.
    for (const GivenOption& option : std::exchange(waiting_, {})) {
      if (!error_) take(option);
    }
  }

  // No error is a no-op, so what take_option() and take_argument() return can be passed straight
  // in; of several errors the first is kept.
  void fail(std::optional<front::UsageError> error) {
    if (error && !error_) error_ = std::move(error);
  }
  void fail(std::string message) { fail(front::UsageError{std::move(message)}); }

  std::span<const char* const> arguments_;
  std::size_t next_ = 0;
  std::vector<std::unique_ptr<Command>> commands_;  // the chosen one moves into result_ at the end
  // Must stay declared after commands_, whose end() it starts from; end() means no command word
  // yet. Adding to or removing from commands_ later could leave this iterator dangling.
  std::vector<std::unique_ptr<Command>>::iterator chosen_ = commands_.end();
  CommandLine result_;
  std::vector<GivenOption> waiting_;  // given before the command word
  std::optional<front::UsageError> error_;
};

// One newline between usages and none added at the end, so that usage_lines() sees a single text
// and writes "Usage:" once.
std::string usage_of_every_command(const std::vector<std::unique_ptr<Command>>& commands) {
  std::string usage;
  for (const auto& command : commands) {
    usage += usage.empty() ? "" : "\n";
    usage += command->usage();
  }
  return usage;
}

}  // namespace

std::variant<CommandLine, front::UsageError> parse_command_line(std::span<const char* const> arguments) {
  return Parser(arguments).parse();
}

std::string overview_text() {
  const auto commands = all_commands();
  std::string text = usage_lines(usage_of_every_command(commands));
  text +=
      "\nTurns long web addresses into short links through the shortening services of\n"
      "the Quorvel catalogue, and checks where short links lead.\n\nCommands:\n";
  for (const auto& command : commands) text += std::string(command->summary()) + '\n';
  text += "Each command's own options: quorvel-cli COMMAND --help.\n";
  text += "\nOptions of every command:\n" + option_lines(shared_options());
  constexpr OptionHelp own[] = {
      {"--version", "", "print the version and stop"},
      {"-h, --help", "", "print this help and stop; after a command, that\ncommand's options"},
  };
  text += option_lines(own);
  const core::PlaceNames places = core::place_names();
  text += "\nThe settings catalogue=, proxy= and verify= in\n" + std::string(places.settings_file) +
          " apply as for the window; a flag wins\n"
          "over its setting. history=off there keeps no history at all. The history is\n" +
          std::string(places.history_file) +
          ", shared with the window. When the\n"
          "catalogue cannot be had, the last good copy is used, else the bundled\n"
          "catalogue.\n" +
          std::string(places.portable_note);
  text += R"(
Exit status: 0 every address shortened (and no new link leads elsewhere),
every link expanded to an answer, or every service checked works and its link
leads to the test address; 1 otherwise; 2 usage error; 3 no catalogue could
be loaded; 130 interrupted.
history: 0 done; 1 the history is off, could not be read or changed, holds no
such id, or --clear was not confirmed; 2 usage error.
service: 0 done; 1 not done; 2 usage error.
browser: 0 done; 1 not done; 2 usage error.)";
  return text;
}

// QUORVEL_VERSION has to be a string literal, as the two are joined at compile time.
std::string version_text() { return "quorvel-cli " QUORVEL_VERSION; }

}  // namespace quorvel::cli
