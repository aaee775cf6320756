// The command line of quorvel-cli: a command word and its options, in any order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cli/many_links_options.h"

namespace quorvel::cli {

enum class Command { help, version, list, shorten, history, service, expand, check };

// quorvel-cli service ACTION [NAME] and the options of service add.
enum class ServiceAction { list, add, remove, set_key };

struct ServiceArguments {
  ServiceAction action = ServiceAction::list;
  std::string name;  // UTF-8 as given; empty for list
  std::optional<std::string> method;
  std::optional<std::string> api_path;
  std::optional<std::string> data;
  std::vector<std::string> headers;  // one line each
  std::optional<std::string> encoding;
  std::optional<std::string> reply_key;
  std::optional<std::string> alias;
  bool key_stdin = false;  // read the key from standard input
};

struct Arguments {
  Command command = Command::help;
  std::optional<std::string> catalogue;  // LOCATION as given
  std::optional<std::string> proxy;      // URL as given
  int timeout_seconds = 0;               // 0: the request function's default
  bool json = false;
  bool no_fallback = false;            // only the chosen location: no last good copy, no bundled catalogue
  std::optional<std::string> service;  // NAME or NUMBER
  std::vector<std::string>
      addresses;           // empty: read standard input; expand's links; for history, the search text
  bool no_verify = false;  // shorten: no check of each new link
  std::optional<std::string> alias;         // shorten: the short link's name, for one address
  int max_hops = 10;                        // expand
  std::optional<std::string> test_address;  // check: the address each service shortens
  bool no_history = false;                  // keep nothing of this run
  // The history command: a listing unless one of export, delete or clear is given.
  int limit = 20;
  std::optional<std::string> export_format;  // "csv" or "json"
  std::optional<std::int64_t> delete_id;
  bool clear = false;
  bool yes = false;                  // --clear without asking
  ServiceArguments service_command;  // for Command::service
  ManyLinksOptions many_links;       // shorten --text, --csv, --parallel, --format, --strip-tracking
};

struct UsageError {
  std::string message;  // one line, without the program name
};

// The arguments after the program name.
std::variant<Arguments, UsageError> parse_arguments(std::span<const char* const> arguments);

std::string help_text();
std::string version_text();

}  // namespace quorvel::cli
