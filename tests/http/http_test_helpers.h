// Shared helpers for the end-to-end tests of http_request.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "http/http_request.h"
#include "support/loopback_server.h"
#include "text/code_page.h"

namespace quorvel::http {

// The loopback server, as every http_request test talks to it.
using testing::http_reply;
using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

// A loopback server handler that gives every request the same reply.
inline LoopbackServer::Handler always(ScriptedReply reply) {
  return [reply = std::move(reply)](const RecordedRequest&) { return reply; };
}

// 200 OK with the body (and extra header lines) to every request.
inline LoopbackServer::Handler reply_with(std::string body, std::string extra_headers = "") {
  return always({http_reply(200, "OK", body, extra_headers)});
}

struct Exchange {
  HttpRequestOptions options;
  HttpResponse response;
  text::Text result;
  std::chrono::milliseconds took{};
};

inline Exchange exchange(HttpRequestOptions options, HttpResponse response = {}) {
  Exchange e{std::move(options), std::move(response), {}, {}};
  const auto start = std::chrono::steady_clock::now();
  e.result = http_request(e.options, e.response);
  e.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  return e;
}

inline HttpRequestOptions get(std::string_view url, int timeout_seconds = 0) {
  HttpRequestOptions options;
  options.url = url;
  options.timeout_seconds = timeout_seconds;
  return options;
}

// Windows' code-page service writes "?" for a byte it cannot read, where ICU writes U+FFFD.
#ifdef _WIN32
inline constexpr bool windows_services = true;
#else
inline constexpr bool windows_services = false;
#endif

// A numbered message as it reads in UTF-8.
inline std::string readable(const text::Text& message) { return text::gbk_to_utf8(message).str(); }

}  // namespace quorvel::http
