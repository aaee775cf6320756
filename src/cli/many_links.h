// quorvel-cli shorten with --text, --csv, --parallel or --format csv: the
// addresses go out as one batch of the core, several at a time, and come
// back in the order given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/row_collector.h"
#include "cli/standard_streams.h"
#include "core/link_batch.h"
#include "core/link_finder.h"

namespace quorvel::cli {

enum class ManyLinksOutput {
  lines,  // one short link a line; a text: the text with its links replaced
  csv,    // long,short,check,error with a header row
  json,   // one JSON object a line, as shorten --json prints them
};

struct ManyLinks {
  const InterfaceEntry* service = nullptr;
  core::BatchOptions options;  // everything but the request, which comes from `service`
  // A text whose links are shortened (UTF-8); else `addresses`.
  std::optional<std::string> text;
  core::TextKind text_kind = core::TextKind::plain;  // how the text writes its addresses
  std::vector<std::string> addresses;                // UTF-8
  ManyLinksOutput output = ManyLinksOutput::lines;
  // Told of each short link that came back, once per address (the history
  // keeps it, also one its check found leading elsewhere).
  std::function<void(const core::BatchLink&)> on_made;
};

// Prints the results, each failure and check on standard error; returns the
// exit status: 0 when every link was made, 1 when any was not, 130 when
// interrupted (what finished is still printed and kept).
int run_many_links(const ManyLinks& run, StandardOutput& output, StandardError& errors);

}  // namespace quorvel::cli
