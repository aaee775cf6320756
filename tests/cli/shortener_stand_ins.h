// Loopback services shaped like the public APIs of three self-hosted
// shorteners, each checking its key and answering a wrong one with its own
// error text.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace quorvel::cli::testing {

struct StandInShape {
  std::string name;
  // How quorvel-cli service add describes it, after NAME (the API path's
  // "BASE" is replaced by the stand-in's address).
  std::vector<std::string> add_options;
  std::string rejection;  // the error text it answers a wrong key with
};

// YOURLS: GET yourls-api.php with signature, action, format and url; reply "shorturl".
// Kutt: POST JSON {"target": ...} with X-API-KEY; reply "link".
// Shlink: POST JSON {"longUrl": ...} with X-Api-Key; reply "shortUrl".
enum class StandInKind { yourls, kutt, shlink };

class ShortenerStandIn final {
 public:
  ShortenerStandIn(StandInKind kind, std::string key);

  StandInShape shape() const;
  // The long addresses it was asked to shorten with the right key, decoded as the real service would.
  std::vector<std::string> shortened() const;
  std::vector<quorvel::testing::RecordedRequest> requests() const { return server_.requests(); }
  std::string short_link() const { return "https://short.test/abc"; }

 private:
  quorvel::testing::ScriptedReply answer(const quorvel::testing::RecordedRequest& request);

  StandInKind kind_;
  std::string key_;
  std::shared_ptr<std::vector<std::string>> shortened_;
  std::shared_ptr<std::mutex> mutex_;
  quorvel::testing::LoopbackServer server_;
};

}  // namespace quorvel::cli::testing
