/*
 * Parses the window program's arguments into a plain struct and writes its help text. One option
 * table feeds both the parser and the option part of the help, so a new entry appears in both, but
 * it reaches the program only once parse_window_arguments copies it into WindowArguments. Nothing
 * is printed and the program is not ended here: errors and the help request are handed back to the
 * caller.
 */
#include "app/window_command_line.h"

#include <QCommandLineParser>
#include <QList>

namespace quorvel::app {
namespace {

QList<QCommandLineOption> window_options() {
  return {
      {"catalogue",
       "read the catalogue from LOCATION: an http:// or https:// base address (index at "
       "LOCATION/PlugList.json, documents under LOCATION/plug/) or a local folder laid out the same way",
       "LOCATION"},
      {"proxy",
       "send every request through this HTTP proxy (host:port or http://host:port); the environment's "
       "proxy is never used",
       "URL"},
      {"no-history", "keep no history of the links made in this run"},
      {"no-verify", "do not check where each new short link leads"},
      {"new-instance", "start a window of its own even when Quorvel is already running"},
      {"shorten-clipboard",
       "shorten the link on the clipboard through the default service and put the short link there, "
       "without a window (through the running Quorvel when there is one)"},
      {"background", "start with the tray icon only, without the window"},
      {{"h", "help"}, "show this help and exit"},
  };
}

// Every option on one line and its description beside it, wrapped at 80 columns.
std::string option_lines() {
  // Two leading spaces, names padded to 21 and one space make 24, the column where descriptions
  // start. Names longer than 21 would push their own first line to the right.
  constexpr qsizetype description_column = 24;
  std::string lines;
  for (const QCommandLineOption& option : window_options()) {
    QString names;
    for (const QString& name : option.names())
      names += (names.isEmpty() ? "" : ", ") + QString(name.size() == 1 ? "-" : "--") + name;
    if (!option.valueName().isEmpty()) names += " " + option.valueName();
    QString line = "  " + names.leftJustified(description_column - 3) + " ";
    for (const QString& word : option.description().split(' ')) {
      // The 1 is the space before the word: at 75 columns a 4-letter word still fits, a 5-letter
      // one wraps. The second test lets a word too long for any line stand on a fresh one instead
      // of leaving an empty line before it.
      if (line.size() + 1 + word.size() > 80 && line.size() > description_column) {
        lines += line.trimmed().isEmpty() ? "" : line.toStdString() + "\n";
        line = QString(description_column, ' ');
      }
      line += (line.size() > description_column ? " " : "") + word;
    }
    lines += line.toStdString() + "\n";
  }
  return lines;
}

}  // namespace

WindowArguments parse_window_arguments(std::span<char* const> arguments) {
  QCommandLineParser parser;
  // Reads -proxy as --proxy; by default Qt would take it as the separate short options p, r, o, x
  // and y.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOptions(window_options());
  // The parser skips the first entry as the program's name, so one is put in front of the
  // arguments.
  QStringList line{"quorvel"};
  for (const char* argument : arguments) line << QString::fromLocal8Bit(argument);
  WindowArguments parsed;
  // Unlike process(), parse() reports a mistake by its return value and does not exit. On an error
  // the other fields keep their defaults, even when --help was also given, so the caller must look
  // at `error` first.
  if (!parser.parse(line)) {
    parsed.error = parser.errorText().toStdString() + " (see --help)";
    return parsed;
  }
  // No positional arguments are accepted; of several, just the first is named in the error.
  if (!parser.positionalArguments().isEmpty()) {
    parsed.error =
        "unknown argument: " + parser.positionalArguments().constFirst().toStdString() + " (see --help)";
    return parsed;
  }
  const auto value = [&parser](const char* name) -> std::optional<std::string> {
    // Keeps an option that was not given apart from one given an empty value, as in --proxy=,
    // which value() alone would both return as an empty string.
    if (!parser.isSet(name)) return std::nullopt;
    return parser.value(name).toStdString();  // the last one given
  };
  parsed.help = parser.isSet("help");
  parsed.catalogue = value("catalogue");
  parsed.proxy = value("proxy");
  parsed.no_history = parser.isSet("no-history");
  parsed.no_verify = parser.isSet("no-verify");
  parsed.new_instance = parser.isSet("new-instance");
  parsed.shorten_clipboard = parser.isSet("shorten-clipboard");
  parsed.background = parser.isSet("background");
  return parsed;
}

std::string window_help_text() {
  return "Usage: quorvel [OPTION]...\n"
         "Turns a long web address into a short link through a service of the catalogue.\n"
         "\n" +
         option_lines() +
         "\n"
         "Settings file: $XDG_CONFIG_HOME/quorvel/quorvel.conf (~/.config/... when unset),\n"
         "INI lines catalogue=LOCATION, proxy=URL, copy_on_success=true|false,\n"
         "history=on|off, verify=on|off (check each new short link; on by default),\n"
         "default_service=NAME, shortcut=KEYS (Ctrl+Alt+S; empty for none), tray=on|off,\n"
         "autostart=on|off; flags win. The history of links is\n"
         "$XDG_DATA_HOME/quorvel/history.sqlite3 (~/.local/share/... when unset).\n"
         "When the catalogue cannot be had, the last good copy from\n"
         "$XDG_CACHE_HOME/quorvel/catalogue/ is shown, else the bundled catalogue.\n"
         "A second start hands over to the running Quorvel (its window raised) and exits.\n"
         "A bad LOCATION or URL on the command line ends the program with status 2.\n";
}

}  // namespace quorvel::app
