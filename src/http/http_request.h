// The one network function: a complete HTTP or HTTPS exchange per call.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "http/http_method.h"
#include "http/transfer_cause.h"
#include "text/text.h"

namespace quorvel::http {

struct HttpRequestOptions {
  text::Text url;
  HttpMethod method = HttpMethod::get;
  text::Text body_text;
  text::Text cookies;  // in-out: holds the merged list on return when the merge runs
  text::Text headers;  // caller's header lines, "\r\n"-separated
  bool disable_redirects = false;
  text::Text user;
  text::Text password;
  text::Text proxy;  // host:port
  text::Text proxy_user;
  text::Text proxy_password;
  int timeout_seconds = 0;  // below 1: 30 seconds
  bool merge_cookies = true;
  bool add_default_headers = true;
  text::Bytes body_bytes;  // sent instead of body_text when not empty
  bool normalize_header_names = true;
  // The address, body or header lines hold a secret (a service's key): the
  // request never follows a redirect to another origin (scheme, host, port),
  // where its lines and body would go too, and fails instead (712, cause
  // redirect_elsewhere).
  bool keep_to_first_origin = false;
  // Limits for replies from the other side; unset, a reply may be of any size and take any time.
  std::optional<std::size_t> max_body_size;           // a larger body fails with 714
  std::optional<std::chrono::milliseconds> deadline;  // the whole call; later fails with 715
};

// The limits the program's own requests use: a catalogue document or a
// service reply is a few KiB, so these only stop a hostile or broken server.
inline constexpr std::size_t catalogue_max_body_size = std::size_t{16} << 20;
inline constexpr std::size_t generation_max_body_size = std::size_t{1} << 20;
inline constexpr std::chrono::seconds request_deadline{60};

// A body that broke off after the response headers: how much of it came.
struct IncompleteBody {
  std::uint64_t received = 0;
  std::optional<std::uint64_t> announced;  // the Content-Length, when the reply gave one
};

// Each field is written only by the step that owns it and otherwise left as it was.
struct HttpResponse {
  text::Text cookies;
  text::Text raw_headers;
  text::Text location;
  text::Text message;  // a numbered failure message, or the status text ("200 OK")
  text::Bytes body_bytes;
  // Written with body_bytes: set when the body did not arrive whole. The
  // message is then the status text, as after any break after the headers.
  std::optional<IncompleteBody> incomplete_body;
  // Why the transfer failed or broke off, as far as it knows; none otherwise.
  TransferCause cause = TransferCause::none;
  // Written with a cause of a refused redirect: where it led, its user
  // information and query masked, as they may hold a secret.
  text::Text refused_redirect;
};

// One complete exchange; "" and a numbered message in response.message on failure.
text::Text http_request(HttpRequestOptions& options, HttpResponse& response);

}  // namespace quorvel::http
