// One request over the platform's HTTP service (libcurl on Linux, WinHTTP on
// Windows), set up one step per option group (session, time-out, address,
// verb, credentials, cookies, redirects, headers) before it is sent. Each
// set-up step returns false when the service refuses one of its options.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/http_messages.h"
#include "http/http_method.h"
#include "http/http_request.h"
#include "http/transfer_cause.h"
#include "text/text.h"

namespace quorvel::http {

class HttpExchange final {
 public:
  HttpExchange();
  ~HttpExchange();
  HttpExchange(const HttpExchange&) = delete;
  HttpExchange& operator=(const HttpExchange&) = delete;

  static bool library_usable();

  bool open_session(std::string_view proxy);  // proxy "" means a direct connection
  bool set_timeout(std::int64_t milliseconds);
  bool connect(const std::string& transfer_url);
  bool open_request(HttpMethod method);
  bool set_server_credentials(const std::string& user, const std::string& password);
  bool set_proxy_credentials(const std::string& user, const std::string& password);
  bool set_cookie_engine(bool on);
  // A request that must not reach another origin is refused a redirect there.
  bool set_redirects(bool follow, bool to_other_origins);
  bool add_headers(std::string_view block);
  // A body larger than `max_body_size` (announced or received) and a transfer
  // still running at `deadline` end the transfer with their own failure.
  void limit_reply(std::optional<std::size_t> max_body_size,
                   std::optional<std::chrono::steady_clock::time_point> deadline);

  // Sends the request with `body` (which must outlive the call) and reads the
  // whole reply: nothing on success, otherwise the failure of the step the
  // transfer ended in. After `read`, the headers and the partial body are kept.
  std::optional<HttpFailure> send_and_receive(std::string_view body);

  // The final response's header lines, status line first, each ended by
  // "\r\n", then the blank line.
  const std::string& raw_headers() const;
  text::Bytes take_body();
  // After a `read` failure: how much of the body came and how much was announced.
  std::optional<IncompleteBody> incomplete_body() const;
  // Why the transfer failed; none when it did not.
  TransferCause cause() const;
  // After a refused redirect: where it led, masked; "" otherwise.
  const std::string& refused_redirect() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvel::http
