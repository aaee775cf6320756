// One conversation with the extension: the settings read once, the
// catalogue loaded at the first request that needs it and kept for the
// rest, each request answered with one reply.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "front/loaded_catalogue.h"
#include "front/run_settings.h"
#include "front/standard_streams.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "host/host_request.h"

namespace quorvel::host {

class HostSession {
 public:
  HostSession(front::RunSettings settings, front::StandardError& errors);

  // The reply to one message, whatever it holds.
  std::string answer(std::string_view message);

 private:
  // Nothing when no catalogue could be had; `catalogue_failure_` says why.
  const front::LoadedCatalogue* catalogue();
  nlohmann::ordered_json services(const ParsedRequest& parsed);
  nlohmann::ordered_json shorten(const ParsedRequest& parsed, const Request& request);
  nlohmann::ordered_json expand(const ParsedRequest& parsed, const Request& request);

  front::RunSettings settings_;
  front::StandardError& errors_;
  std::optional<front::LoadedCatalogue> catalogue_;
  history::Store history_;
  history::Writer history_writer_;  // after the store it writes
};

}  // namespace quorvel::host
