// One conversation with the extension: the settings read once, the
// catalogue loaded at the first request that needs it and kept for the
// rest, each request answered with one reply.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_catalogue.h"
#include "cli/cli_settings.h"
#include "cli/standard_streams.h"
#include "core/key_mask.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "host/host_request.h"

namespace quorvel::host {

class HostSession {
 public:
  HostSession(cli::RunSettings settings, cli::StandardError& errors);

  // The reply to one message, whatever it holds.
  std::string answer(std::string_view message);

 private:
  // Nothing when no catalogue could be had; `catalogue_failure_` says why.
  const cli::LoadedCatalogue* catalogue();
  nlohmann::ordered_json services(const ParsedRequest& parsed);
  nlohmann::ordered_json shorten(const ParsedRequest& parsed, const Request& request);
  nlohmann::ordered_json expand(const ParsedRequest& parsed, const Request& request);

  cli::RunSettings settings_;
  cli::StandardError& errors_;
  std::optional<cli::LoadedCatalogue> catalogue_;
  history::Store history_;
  history::Writer history_writer_;  // after the store it writes
  // The keys own services were sent in this conversation: a link made with
  // one may redirect to an address that holds it.
  core::KeyMask sent_keys_;
};

}  // namespace quorvel::host
