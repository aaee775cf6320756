// quorvel-cli shorten: the addresses go out as one batch of the core,
// several at a time, and come back in the order given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/link_batch.h"
#include "front/row_collector.h"
#include "front/standard_streams.h"

namespace quorvel::cli {

enum class ManyLinksOutput {
  lines,  // one short link a line; a text: the text with its links replaced
  csv,    // long,short,check,error with a header row
  json,   // one JSON object a line, as shorten --json prints them
};

struct ManyLinks {
  const front::InterfaceEntry* service = nullptr;
  core::BatchOptions options;  // everything but the request, which comes from `service`
  // A text whose links are shortened (UTF-8); else `lines` when set; else `addresses`.
  std::optional<std::string> text;
  core::AddressSource lines;           // addresses as they are read (standard input), UTF-8
  std::vector<std::string> addresses;  // UTF-8
  ManyLinksOutput output = ManyLinksOutput::lines;
  // Told of each short link that came back, once per address (the history
  // keeps it, also one its check found leading elsewhere).
  std::function<void(const core::BatchLink&)> on_made;
};

// Prints the results, each failure and check on standard error; returns the
// exit status: 0 when every link was made, 1 when any was not, 130 when
// interrupted (what finished is still printed and kept).
int run_many_links(const ManyLinks& run, front::StandardOutput& output, front::StandardError& errors);

}  // namespace quorvel::cli
