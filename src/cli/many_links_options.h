// The options of quorvel-cli shorten that send many links as one batch, and
// where their addresses come from: a text, a CSV file, the arguments or
// standard input.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/many_links.h"

namespace quorvel::cli {

struct ManyLinksOptions {
  bool text = false;                    // --text [FILE]
  std::optional<std::string> csv_file;  // --csv FILE
  std::optional<int> parallel;          // --parallel N
  bool csv_output = false;              // --format csv
  bool strip_tracking = false;          // --strip-tracking

  // True for one of the options above; then `error` may be set.
  bool take(std::string_view option, const std::string& value, std::string& error);
  // What does not go together, or "".
  std::string conflict(std::size_t arguments, bool json, bool alias) const;
  // True for any of the options above, which are for many addresses.
  bool for_many() const;
};

struct ManyLinksSource {
  const ManyLinksOptions& options;
  const std::vector<std::string>& arguments;  // --text's FILE, or the addresses
  int input;                                  // standard input
  int wake;                                   // readable once the run is interrupted
};

// Reads the text or the addresses into `run`; an English line on failure.
std::optional<std::string> read_many_links(const ManyLinksSource& source, ManyLinks& run);

}  // namespace quorvel::cli
