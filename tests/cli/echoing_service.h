// A catalogue and shortening services on 127.0.0.1 for the quorvel-cli tests.
#pragma once

#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace quorvel::cli::testing {

struct TestInterface {
  std::string name;  // UTF-8; served as GBK like the rest of the document
  std::string method;
  std::string data_template;
  std::string api_path;
  std::string charset;  // "" for a document without the member
};

// The index and one document per interface under /catalogue/.
class ServedCatalogue {
 public:
  explicit ServedCatalogue(const std::vector<TestInterface>& interfaces);
  std::string location() const;  // base address, ending in "/"

 private:
  quorvel::testing::LoopbackServer server_;
};

// Answers {"shorturl":"https://s.test/<what was sent>"}: for GET what follows
// "u=" in the target, for POST what follows "url=" in the body. An address
// holding "fail" gets a 500, one longer than 4 KiB a fixed link.
class EchoingService {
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
