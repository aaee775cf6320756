// A recording HTTP proxy on 127.0.0.1 for tests: forwards plain requests in
// absolute form and tunnels CONNECT, but only to 127.0.0.1; anything else gets 403.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace quorvel::testing {

class LoopbackProxy final {
 public:
  LoopbackProxy();
  ~LoopbackProxy();
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;

  int port() const;
  std::string address() const;  // "127.0.0.1:PORT"
  // Every request the proxy was sent (CONNECT included), exactly as received.
  std::vector<RecordedRequest> requests() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace quorvel::testing
