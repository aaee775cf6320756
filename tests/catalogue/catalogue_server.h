// A loopback stand-in for the catalogue host: the index and the interface
// documents at the catalogue's path, every request logged as "fetch <target>".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/fake_window_controls.h"
#include "support/loopback_catalogue.h"
#include "support/loopback_server.h"

namespace quorvel::catalogue::testing {

using quorvel::testing::CallLog;
using quorvel::testing::catalogue_path;

class CatalogueServer final {
 public:
  // documents: file name under plug/ and body; anything else is a 404.
  CatalogueServer(CallLog& log, std::string index,
                  const std::vector<std::pair<std::string, std::string>>& documents);
  // With a handler of its own, still logging each request.
  CatalogueServer(CallLog& log, quorvel::testing::LoopbackServer::Handler handler);

  // The base address to hand to the loader; ends in "/".
  std::string base() const { return server_.base_url() + std::string(catalogue_path); }
  const quorvel::testing::LoopbackServer& server() const { return server_; }

 private:
  quorvel::testing::LoopbackServer server_;
};

// "fetch <catalogue path><path>", as the log records a request.
std::string fetch_entry(std::string_view path_under_catalogue);

}  // namespace quorvel::catalogue::testing
