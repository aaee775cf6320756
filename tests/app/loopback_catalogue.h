// A catalogue served from 127.0.0.1: the index and one document per interface,
// under the same path as the real catalogue.
#pragma once

#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace quorvel::testing {

struct ServiceInterface {
  std::string name;  // UTF-8; served as GBK like the rest of the document
  std::string method;
  std::string data_template;
  std::string api_path;
};

class LoopbackCatalogue {
 public:
  explicit LoopbackCatalogue(const std::vector<ServiceInterface>& interfaces);

  // What the window is given in place of the fixed catalogue address.
  std::string base_address() const;

 private:
  LoopbackServer server_;
};

}  // namespace quorvel::testing
