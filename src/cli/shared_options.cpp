/*
 * Holds the help table of the options that commands share and stores each parsed option in
 * SharedOptions. The table and the chain of names in take_shared_option are separate, so a new
 * option has to be added to both.
 */
#include "cli/shared_options.h"

#include "cli/whole_number.h"

namespace quorvel::cli {
namespace {

// Long enough for any real service, short enough that seconds stay countable in milliseconds.
constexpr int longest_timeout_seconds = 86400;

constexpr OptionHelp options[] = {
    {"--catalogue", "LOCATION",
     "read the catalogue from LOCATION, an http or https base\n"
     "address or a local folder, instead of the usual one"},
    {"--no-fallback", "",
     "use only that location: when it fails, no last good\n"
     "copy and no bundled catalogue (exit status 3)"},
    {"--proxy", "URL",
     "send every request through this HTTP proxy\n"
     "(host:port or http://host:port)"},
    {"--timeout", "SECONDS",
     "give up on a service that is silent this long\n"
     "(default 30; a link's check and expand's hops: 10)"},
    {"--json", "",
     "write JSON: an array for list, one object per line\n"
     "for shorten, expand, check and history"},
    {"--no-history", "", "keep nothing of this run in the history"},
    {"--no-verify", "", "do not check new links (setting verify=off)"},
};

}  // namespace

// The span points at a constant array that lasts as long as the program, so callers may keep it.
std::span<const OptionHelp> shared_options() { return options; }

// Returns nothing both on success and for a name it does not know, so the caller must pass only
// names from the table. An option given twice keeps its last value.
std::optional<front::UsageError> take_shared_option(SharedOptions& shared, std::string_view option,
                                                    const std::string& value) {
  if (option == "--catalogue") {
    shared.catalogue = value;
  } else if (option == "--no-fallback") {
    shared.no_fallback = true;
  } else if (option == "--proxy") {
    shared.proxy = value;
  } else if (option == "--timeout") {
    // "0" and "86401" both end in the usage error. The upper limit makes 86,400,000 milliseconds,
    // well within a 32-bit int.
    const auto seconds = whole_number(value, 1, longest_timeout_seconds);
    if (!seconds)
      return front::UsageError{"--timeout needs a whole number of seconds from 1 to " +
                               std::to_string(longest_timeout_seconds) + ", not '" + value + "'"};
    shared.timeout_seconds = *seconds;
  } else if (option == "--json") {
    shared.json = true;
  } else if (option == "--no-history") {
    shared.no_history = true;
  } else if (option == "--no-verify") {
    shared.no_verify = true;
  }
  return std::nullopt;
}

}  // namespace quorvel::cli
