/*
 * Carries one request from its options to decoded text. exchange_request prepares and runs the
 * transfer, read_response turns what the exchange then holds into the response, and http_request
 * chooses between them by the failure it gets back. The HttpExchange lives for the whole call,
 * because headers, body and cause are read from it after the transfer has ended, even a failed
 * one. The first step to fail stops the later ones and gives the message its number.
 */
#include "http/http_request.h"

#include <cstdint>

#include "http/event_pump.h"
#include "http/http_exchange.h"
#include "http/http_messages.h"
#include "http/request_headers.h"
#include "http/request_url.h"
#include "http/response_charset.h"
#include "http/response_headers.h"
#include "script/regex_object.h"
#include "text/cut.h"
#include "text/search.h"
#include "text/split.h"

namespace quorvel::http {

namespace {

constexpr std::int64_t default_timeout_ms = 30000;

// Zero and negative values give 30000, and 5 gives 5000. The widening comes before the
// multiplication, so 3000000 seconds become 3000000000 ms without overflowing a 32-bit int.
std::int64_t timeout_ms(int timeout_seconds) {
  return timeout_seconds >= 1 ? std::int64_t{timeout_seconds} * 1000 : default_timeout_ms;
}

// The status line's text after "HTTP/1.1 ": from byte 10 up to the first CRLF.
text::Text status_text(std::string_view raw_headers) {
  // Positions count from 1 and -1 means not found. In "HTTP/1.1 200 OK" the CRLF starts at 16, so
  // 16 - 10 = 6 bytes are taken: "200 OK".
  const int line_end = text::find_text(raw_headers, "\r\n", 10);
  return line_end == -1 ? text::Text() : text::mid_text(raw_headers, 10, line_end - 10);
}

// Failures after which the thread's events are not pumped on the way out.
bool leaves_without_pumping(HttpFailure failure) {
  return failure == HttpFailure::platform_unusable || failure == HttpFailure::credentials ||
         failure == HttpFailure::cookie_option || failure == HttpFailure::redirect_option;
}

// Sets the transfer up option by option and runs it; the step that failed, if
// any. A read failure leaves the headers and partial body in the exchange.
std::optional<HttpFailure> exchange_request(HttpRequestOptions& options, HttpExchange& exchange) {
  // Read before any set-up, so the time the steps below take counts against the caller's deadline.
  const auto started = std::chrono::steady_clock::now();
  if (!HttpExchange::library_usable()) return HttpFailure::platform_unusable;
  const auto url = split_request_url(options.url);
  if (!url) return HttpFailure::url_unsplittable;
  if (!exchange.open_session(options.proxy)) return HttpFailure::session;
  if (!exchange.set_timeout(timeout_ms(options.timeout_seconds))) return HttpFailure::timeouts;
  if (!exchange.connect(*url)) return HttpFailure::connection;
  if (!exchange.open_request(options.method)) return HttpFailure::request;
  // A user without a password, or the reverse, is no failure: the credentials are just not set.
  // The proxy pair below follows the same rule.
  if (!options.user.empty() && !options.password.empty() &&
      !exchange.set_server_credentials(options.user.str(), options.password.str()))
    return HttpFailure::credentials;
  if (!options.proxy_user.empty() && !options.proxy_password.empty() &&
      !exchange.set_proxy_credentials(options.proxy_user.str(), options.proxy_password.str()))
    return HttpFailure::credentials;
  if (!exchange.set_cookie_engine(!options.cookies.empty())) return HttpFailure::cookie_option;
  if (!exchange.set_redirects(!options.disable_redirects, !options.keep_to_first_origin))
    return HttpFailure::redirect_option;
  const text::Text block =
      assemble_request_headers(options.headers, options.cookies, options.method, options.add_default_headers,
                               options.normalize_header_names);
  if (!exchange.add_headers(block)) return HttpFailure::headers;
  exchange.limit_reply(options.max_body_size,
                       options.deadline ? std::optional(started + *options.deadline) : std::nullopt);
  // Only a view into options, so neither body field may change until send_and_receive returns.
  const std::string_view body = options.body_bytes.empty() ? options.body_text.view() : options.body_bytes;
  return exchange.send_and_receive(body);
}

// Status, cookies, redirect target and decoded body, once the final
// response's headers are in.
text::Text read_response(HttpRequestOptions& options, HttpResponse& response, HttpExchange& exchange) {
  response.raw_headers = exchange.raw_headers();
  response.message = status_text(response.raw_headers);
  // Needs raw_headers stored above, and must run before the cookie steps below, which work on
  // response.cookies.
  collect_response_headers(text::split_text(response.raw_headers, "\r\n"), response);
  response.cookies = tidy_cookie_list(response.cookies);
  // The merged list also goes back into options, so a caller who reuses them sends it next time.
  // With no cookies in options nothing is merged and options stay untouched.
  if (options.merge_cookies && !options.cookies.empty()) {
    response.cookies = merge_cookie_lists(options.cookies, response.cookies);
    options.cookies = response.cookies;
  }
  response.incomplete_body = exchange.incomplete_body();
  response.body_bytes = exchange.take_body();
  script::RegexObject regex;
  return decode_response_body(response.body_bytes, regex);
}

}  // namespace

text::Text http_request(HttpRequestOptions& options, HttpResponse& response) {
  HttpExchange exchange;
  const auto failure = exchange_request(options, exchange);
  response.cause = exchange.cause();
  // Guarded, unlike cause, which is overwritten on each call: without a refusal, a reused response
  // keeps its earlier value here.
  if (!exchange.refused_redirect().empty()) response.refused_redirect = exchange.refused_redirect();
  text::Text result;
  // A read failure still has headers and part of a body, so it is read like a success.
  if (!failure || *failure == HttpFailure::read) {
    if (failure) response.message = http_failure_message(*failure);
    result = read_response(options, response, exchange);
  } else {
    response.message = http_failure_message(*failure);
    if (leaves_without_pumping(*failure)) return {};
  }
  pump_thread_events();
  return result;
}

}  // namespace quorvel::http
