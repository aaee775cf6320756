// A shortening service on 127.0.0.1 that answers every request with one body.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/loopback_server.h"

namespace quorvel::testing {

class ShorteningService final {
 public:
  explicit ShorteningService(std::string reply = "{}")
      : server_([reply = std::move(reply)](const RecordedRequest&) {
          return ScriptedReply{http_reply(200, "OK", reply)};
        }) {}

  // The service's address with the given path and query.
  std::string address(std::string_view path) const { return server_.base_url() + std::string(path); }
  std::vector<RecordedRequest> requests() const { return server_.requests(); }

 private:
  LoopbackServer server_;
};

}  // namespace quorvel::testing
