// quorvel-cli shorten: every address through one interface, one result per address.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/generation.h"
#include "core/link_check.h"
#include "front/row_collector.h"
#include "front/standard_streams.h"

namespace quorvel::cli {

struct Batch {
  const front::InterfaceEntry* service = nullptr;
  core::GenerationOptions options;  // the addresses are UTF-8
  bool verify = true;               // check each new link; one that leads elsewhere counts as a failure
  core::LinkRequestOptions link_requests;
  bool json = false;
  // The next address as given (UTF-8); nothing at the end.
  std::function<std::optional<std::string>()> next_address;
  std::optional<std::size_t> total;  // known when the addresses are arguments
  bool skip_blank = false;           // lines of standard input; an empty argument is an error
  // Told of each short link once it is printed.
  // `check` is absent when the link was not checked.
  std::function<void(std::string_view address, const core::Generation&,
                     const std::optional<core::LinkCheck>& check)>
      on_printed;
};

// Why an address must not be sent through the service: malformed UTF-8, or
// characters its charset cannot carry, which would make a link to another
// address; "" when it may go.
std::string unsendable(std::string_view address, const front::InterfaceEntry& service);

// One address's outcome as shorten --json prints it; `generation` is null
// when nothing was sent, `failure` "" when a short link came back.
std::string shorten_json(std::string_view address, const front::InterfaceEntry& service,
                         const core::Generation* generation, const std::string& failure,
                         const std::optional<core::LinkCheck>& check);

// Prints a short link per address (or a JSON object with --json), the reason
// for each address without one on standard error; returns the exit status.
int run_batch(const Batch& batch, front::StandardOutput& output, front::StandardError& errors);

}  // namespace quorvel::cli
