// The optional limits on a reply: its body size and the whole call's deadline.
// Passing either ends the call at once with its own message and keeps nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "http_test_helpers.h"
#include "support/loopback_server.h"

namespace quorvel::http {
namespace {

using namespace std::chrono_literals;

// Runs requests with a body limit, a deadline or both against scripted loopback servers, and
// checks which replies pass and how the others end. Most size cases go through limited_exchange,
// which fills the response with earlier values first, so that expect_failed_and_kept_nothing can
// tell an untouched field from one the failed call wrote. The time each exchange took is checked
// as well, since a limit that ends the call late would give the same message. Bodies are built
// around this size: 1000 bytes must pass and 1001 must not.
constexpr std::size_t limit = 1000;

// Gives only the headers, so a test can announce any length and send a shorter body or none.
std::string headers_announcing(std::string_view length) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::string(length) + "\r\nConnection: close\r\n\r\n";
}

// Sends the body in pieces of at most 300 bytes without announcing a total, so a reader can find
// it too long only by counting. A body of 1000 bytes goes out as 300, 300, 300 and 100.
std::string chunked(const std::string& body) {
  std::ostringstream out;
  out << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  // Chunk sizes are written in hexadecimal, as HTTP asks: 300 becomes 12c and the last 100 becomes
  // 64.
  for (std::size_t at = 0; at < body.size(); at += 300)
    out << std::hex << std::min<std::size_t>(300, body.size() - at) << "\r\n"
        << body.substr(at, 300) << "\r\n";
  // The chunk of size zero marks the end; without it even a body at the limit would count as cut
  // off.
  out << "0\r\n\r\n";
  return out.str();
}

// The deadline of 3 s is below the time-out of 5 s, and a case that ends in under 2 s was stopped
// by neither.
Exchange limited_exchange(const std::string& url, HttpMethod method = HttpMethod::get) {
  HttpRequestOptions options = get(url, 5);
  options.method = method;
  options.max_body_size = limit;
  options.deadline = 3s;
  HttpResponse before;
  before.raw_headers = "kept";
  before.body_bytes = "kept";
  return exchange(options, before);
}

// The result is empty, but headers and body still hold what the caller had before the call. The
// location was empty then and must stay so.
void expect_failed_and_kept_nothing(const Exchange& e, std::string_view message) {
  EXPECT_EQ(readable(e.response.message), message);
  EXPECT_EQ(e.result, "");
  EXPECT_EQ(e.response.raw_headers, "kept");
  EXPECT_EQ(e.response.body_bytes, "kept");
  EXPECT_EQ(e.response.location, "");
}

struct SizeCase {
  const char* name;
  ScriptedReply reply;
  HttpMethod method;
  bool accepted;
};

TEST(BodySizeLimit, AcceptsUpToTheLimitAndEndsAtOnceBeyondIt) {
  const std::string at_limit(limit, 'a');
  const std::string over_limit(limit + 1, 'b');
  // Each way of delimiting a body is tried on its own, because a length can be refused from the
  // headers while the other forms have to be counted. A HEAD reply may announce any length, as no
  // body follows it.
  const SizeCase cases[] = {
      {"exactly the limit", {http_reply(200, "OK", at_limit)}, HttpMethod::get, true},
      {"chunked, exactly the limit", {chunked(at_limit)}, HttpMethod::get, true},
      {"one byte over", {http_reply(200, "OK", over_limit)}, HttpMethod::get, false},
      {"chunked, one byte over", {chunked(over_limit)}, HttpMethod::get, false},
      {"unannounced, one byte over",
       {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + over_limit},
       HttpMethod::get,
       false},
      // The server would keep the connection open for ever: only the announcement can end it.
      {"announced far over, short body",
       {headers_announcing("1000000000000") + "short", 0ms, 0ms, true},
       HttpMethod::get,
       false},
      {"an error page over the limit", {http_reply(500, "Oops", over_limit)}, HttpMethod::get, false},
      {"HEAD announcing a large body", {headers_announcing("1000000000000")}, HttpMethod::head, true},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(always(c.reply));
    const Exchange e = limited_exchange(server.base_url() + "/", c.method);
    if (c.accepted) {
      EXPECT_EQ(e.response.message, "200 OK");
      // The accepted GET bodies are exactly 1000 bytes long, so a body cut short would show here.
      EXPECT_EQ(e.response.body_bytes.size(), c.method == HttpMethod::head ? 0u : limit);
    } else {
      expect_failed_and_kept_nothing(e, "714 返回数据超出大小限制!");
    }
    EXPECT_LT(e.took, 2s);
  }
}

TEST(BodySizeLimit, TheBodyOfAFollowedRedirectDoesNotCount) {
  LoopbackServer server([](const RecordedRequest& request) {
    if (request.target == "/final") return ScriptedReply{http_reply(200, "OK", "arrived")};
    // The redirect's own body is 1001 bytes, one too many if it counted; the final page has only
    // seven.
    return ScriptedReply{http_reply(302, "Found", std::string(limit + 1, 'r'), "Location: /final\r\n")};
  });
  const Exchange e = limited_exchange(server.base_url() + "/start");
  EXPECT_EQ(e.result, "arrived");
}

// A redirect that is not followed is answered by its Location: a body over
// the limit is not read and is no failure. Without a Location it is a page like any other.
TEST(BodySizeLimit, AnUnfollowedRedirectOverTheLimitKeepsItsLocation) {
  // Left without its closing blank line, so that each reply below can add its own headers. The
  // first announces 100 MiB, sends five bytes and stays open; the second sends 1001 bytes of
  // unannounced length.
  const std::string moved = "HTTP/1.1 301 Moved Permanently\r\nLocation: /next\r\n";
  const ScriptedReply replies[] = {
      {moved + "Content-Length: 104857600\r\n\r\nmoved", 0ms, 0ms, true},
      {moved + "Connection: close\r\n\r\n" + std::string(limit + 1, 'm')},
  };
  for (const ScriptedReply& reply : replies) {
    LoopbackServer server(always(reply));
    HttpRequestOptions options = get(server.base_url() + "/", 5);
    options.disable_redirects = true;
    options.max_body_size = limit;
    const Exchange e = exchange(options);
    EXPECT_EQ(e.response.message, "301 Moved Permanently");
    EXPECT_EQ(e.response.location, "/next");
    // No part of the body is handed over, and the next check makes sure that this is not reported
    // as a broken transfer either.
    EXPECT_EQ(e.response.body_bytes, "");
    EXPECT_FALSE(e.response.incomplete_body.has_value());
    EXPECT_EQ(e.response.cause, TransferCause::none);
    EXPECT_LT(e.took, 2s);
  }
  // The same status and size without a Location: now the body is all the reply has, and the limit
  // applies.
  LoopbackServer nowhere(always({http_reply(301, "Moved Permanently", std::string(limit + 1, 'm'))}));
  HttpRequestOptions options = get(nowhere.base_url() + "/", 5);
  options.disable_redirects = true;
  options.max_body_size = limit;
  EXPECT_EQ(readable(exchange(options).response.message), "714 返回数据超出大小限制!");
}

TEST(Deadline, ABodyDrippingPastTheDeadlineEndsAtTheDeadline) {
  // One byte every 100 ms would take about ten seconds for the whole body. Data keeps coming, so
  // only the deadline can end the call this early.
  ScriptedReply dripping{headers_announcing("100")};
  dripping.dripped = std::string(100, 'd');
  dripping.drip_interval = 100ms;
  LoopbackServer server(always(dripping));
  HttpRequestOptions options = get(server.base_url() + "/", 5);
  options.deadline = 700ms;
  HttpResponse before;
  before.raw_headers = "kept";
  before.body_bytes = "kept";
  const Exchange e = exchange(options, before);
  expect_failed_and_kept_nothing(e, "715 请求超出总时限!");
  // The lower bound shows that the call used its whole deadline and did not fail earlier for
  // another reason.
  EXPECT_GE(e.took, 700ms);
  EXPECT_LT(e.took, 1500ms);
}

TEST(Deadline, ServersThatNeverAnswerEndAtTheDeadlineBeforeTheTimeOut) {
  LoopbackServer silent(always({"", 0ms, 0ms, true}));
  // With 30 s as the time-out, an end within 1.5 s can come only from the deadline.
  HttpRequestOptions options = get(silent.base_url() + "/", 30);
  options.deadline = 300ms;
  const Exchange e = exchange(options);
  EXPECT_EQ(readable(e.response.message), "715 请求超出总时限!");
  EXPECT_LT(e.took, 1500ms);
}

TEST(Deadline, AReplyWithinBothLimitsIsReadAsWithout) {
  LoopbackServer server(reply_with("in time"));
  HttpRequestOptions options = get(server.base_url() + "/", 5);
  options.deadline = 5s;
  // "in time" is seven bytes long, so the body exactly fills its limit.
  options.max_body_size = 7;
  const Exchange e = exchange(options);
  EXPECT_EQ(e.result, "in time");
  EXPECT_EQ(e.response.message, "200 OK");
}

}  // namespace
}  // namespace quorvel::http
