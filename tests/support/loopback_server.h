// A scripted HTTP/1.1 server on 127.0.0.1 for tests: it records each request's
// exact bytes and answers with exactly the bytes a handler returns.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::testing {

struct RecordedRequest {
  std::string raw;      // request line, headers and body exactly as received
  std::string method;   // GET, POST, ...
  std::string target;   // the request target as sent (path and query)
  std::string headers;  // header lines after the request line, CRLF-joined, ending with the blank line
  std::string body;     // as delimited by Content-Length
};

struct ScriptedReply {
  std::string bytes;                           // sent as they stand
  std::chrono::milliseconds delay_before{0};   // wait before sending anything
  std::chrono::milliseconds delay_between{0};  // wait between sending `bytes` and closing
  bool keep_open_after = false;                // hold the connection open until the server stops
  std::string dripped{};                       // after `bytes`, sent one byte per drip_interval
  std::chrono::milliseconds drip_interval{100};
  bool reset_at_end = false;  // end the connection with a reset instead of an orderly close
};

class TlsIdentity;

class LoopbackServer final {
 public:
  using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

  explicit LoopbackServer(Handler handler);
  // Speaks HTTPS with the given identity (which must outlive the server).
  LoopbackServer(Handler handler, const TlsIdentity& tls);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const;
  std::string base_url() const;  // "http://127.0.0.1:PORT", or "https://..." with TLS
  std::vector<RecordedRequest> requests() const;

 private:
  struct State;
  LoopbackServer(Handler handler, const TlsIdentity* tls);
  std::shared_ptr<State> state_;
};

// A complete reply with Content-Length and Connection: close.
std::string http_reply(int status, std::string_view reason, std::string_view body,
                       std::string_view extra_header_lines = "");

// Serves fixed bodies by request path (query ignored); anything else is a 404.
LoopbackServer::Handler serve_files(std::vector<std::pair<std::string, std::string>> files);

}  // namespace quorvel::testing
