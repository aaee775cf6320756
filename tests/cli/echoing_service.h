// Shortening services on 127.0.0.1 for the quorvel-cli tests.
#pragma once

#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace quorvel::cli::testing {

// Answers {"shorturl":"https://s.test/<what was sent>"}: for GET what follows
// "u=" in the target, for POST what follows "url=" in the body. An address
// holding "fail" gets a 500, one longer than 4 KiB a fixed link; one holding
// "busy" a 429 with Retry-After: 1 every other time it is asked, from the first.
class EchoingService final {
 public:
  EchoingService();
  std::string address(const std::string& path) const { return server_.base_url() + path; }
  std::vector<quorvel::testing::RecordedRequest> requests() const { return server_.requests(); }

 private:
  quorvel::testing::LoopbackServer server_;
};

inline constexpr const char* short_link_prefix = "https://s.test/";

// Every byte as %XX, as the services are sent it.
std::string percent_encoded(std::string_view bytes);

}  // namespace quorvel::cli::testing
