// What http_request makes of the reply: status text, headers, cookies,
// redirect target, body, and the numbered failures.
#include <gtest/gtest.h>

#include "http_test_helpers.h"
#include "support/loopback_server.h"
#include "wine_faults.h"

namespace quorvel::http {
namespace {

using namespace std::chrono_literals;

// Sends requests to scripted loopback servers and compares the response's fields with what the
// reply's bytes should give. The first tests cover complete replies: decoding, headers, cookies
// and redirects. Those after them cover bodies that break off, which still give a result and are
// marked incomplete, and replies that fail altogether, which give a numbered message and leave the
// earlier headers and body alone. Many tests fill the response before the call, because what is
// cleared, replaced or left in place is part of the behaviour. Where Wine is known to behave
// differently, a case names the WineFault it meets.
TEST(Reply, NotFoundIsReadLikeAnyOtherReply) {
  LoopbackServer server(always({http_reply(404, "Not Found", "no such page")}));
  const Exchange e = exchange(get(server.base_url() + "/missing", 2));
  EXPECT_EQ(e.result, "no such page");
  EXPECT_EQ(e.response.message, "404 Not Found");
  EXPECT_EQ(e.response.body_bytes, "no such page");
}

TEST(Reply, AChunkedBodyKeepsItsHeadersAndBodyWhenTrailersFollow) {
  // The kept headers must equal this text exactly, so the X-Sum line that arrives after the body
  // may not be added to them.
  const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X-Sum\r\n\r\n";
  LoopbackServer server(always({head + "5\r\nhello\r\n6\r\n world\r\n0\r\nX-Sum: 11\r\n\r\n"}));
  const Exchange e = exchange(get(server.base_url() + "/", 2));
  EXPECT_EQ(e.result, "hello world");
  EXPECT_EQ(e.response.raw_headers, head);
}

TEST(Reply, ADeclaredCharsetIsDecodedWhileTheBodyBytesStayAsReceived) {
  const std::string page = "<html><head><meta charset=\"utf-8\"></head>\xE4\xBD\xA0\xE5\xA5\xBD</html>";
  LoopbackServer server(always({http_reply(200, "OK", page)}));
  const Exchange e = exchange(get(server.base_url() + "/page", 2));
  // The text is converted from the charset the page declares: two characters of three bytes each
  // in UTF-8 come back as two of two bytes each. The markup is plain ASCII and does not change.
  EXPECT_EQ(e.result, "<html><head><meta charset=\"utf-8\"></head>\xC4\xE3\xBA\xC3</html>");
  EXPECT_EQ(e.response.body_bytes, page);
}

TEST(Reply, HeadersCookiesAndLocationAreTakenFromTheFinalResponse) {
  // Header names are matched by case for cookies: the line written set-cookie is left out.
  // Attributes such as Path and HttpOnly are dropped, and the remaining pairs are joined with a
  // semicolon and a space.
  const std::string head =
      "HTTP/1.1 302 Found\r\n"
      "Set-Cookie: sid=abc; Path=/; HttpOnly\r\n"
      "set-cookie: ignored=1\r\n"
      "Set-Cookie: lang=zh\r\n"
      "location: /first\r\n"
      "Location: /next\r\n"
      "Content-Length: 4\r\n"
      "\r\n";
  LoopbackServer server(always({head + "moved"}));
  HttpRequestOptions options = get(server.base_url() + "/", 2);
  options.disable_redirects = true;
  const Exchange e = exchange(options);
  EXPECT_EQ(e.response.raw_headers, head);
  EXPECT_EQ(e.response.message, "302 Found");
  EXPECT_EQ(e.response.cookies, "sid=abc; lang=zh");
  EXPECT_EQ(e.response.location, "/next");
  // Content-Length is 4, so the fifth byte of "moved" is not part of the body.
  EXPECT_EQ(e.result, "move");
  // No cookies were sent, so the caller's list stays empty although the response lists two.
  EXPECT_EQ(e.options.cookies, "");
  // One request shows that the redirect was reported and not followed.
  EXPECT_EQ(server.requests().size(), 1u);
}

// Interim replies (1xx) come before the final one; only the final reply's
// status, headers, cookies and body are kept.
TEST(Reply, InterimRepliesBeforeTheFinalOneAreSkipped) {
  QUORVEL_SKIP_ON_WINE_FAULT(WineFault::interim_reply_is_final);
  struct Case {
    const char* name;
    std::string interim;
  };
  const Case cases[] = {
      {"100 Continue", "HTTP/1.1 100 Continue\r\n\r\n"},
      {"103 with headers",
       "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\nSet-Cookie: early=1\r\n\r\n"},
      {"two in a row", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n"},
  };
  // Carries its own cookie, so the second case can show that early=1 from the interim reply does
  // not get into the list.
  const std::string final_reply = http_reply(200, "OK", "done", "Set-Cookie: sid=1\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(always({c.interim + final_reply}));
    HttpRequestOptions options = get(server.base_url() + "/", 2);
    options.method = HttpMethod::post;
    options.body_text = "a=1";
    const Exchange e = exchange(options);
    EXPECT_EQ(e.result, "done");
    EXPECT_EQ(e.response.message, "200 OK");
    // The expected headers run up to and including the blank line: the position of the four bytes
    // that end them, plus four.
    EXPECT_EQ(e.response.raw_headers, final_reply.substr(0, final_reply.find("\r\n\r\n") + 4));
    EXPECT_EQ(e.response.cookies, "sid=1");
  }
}

TEST(Reply, ReceivedCookiesMergeIntoTheSentList) {
  LoopbackServer server(always({http_reply(200, "OK", "", "Set-Cookie: a=9\r\nSet-Cookie: c=deleted\r\n")}));
  HttpRequestOptions options = get(server.base_url() + "/", 2);
  options.cookies = "a=1; b=2; c=3";
  const Exchange merged = exchange(options);
  // Merging replaces a, leaves b alone and removes c, because the value "deleted" means that the
  // cookie is to go. The same list is handed back in the options for the next call.
  EXPECT_EQ(merged.response.cookies, "a=9; b=2");
  EXPECT_EQ(merged.options.cookies, "a=9; b=2");
  ASSERT_FALSE(server.requests().empty());
  // The request itself still carried the old list; merging happens on the reply.
  EXPECT_NE(server.requests()[0].headers.find("\r\nCookie: a=1; b=2; c=3\r\n"), std::string::npos);

  // Without merging, the received pairs are added after what the response already held. "deleted"
  // is then a value like any other, and the sent list stays as it was.
  options.merge_cookies = false;
  HttpResponse earlier;
  earlier.cookies = "old=1; ";
  const Exchange unmerged = exchange(options, earlier);
  EXPECT_EQ(unmerged.response.cookies, "old=1; a=9; c=deleted");
  EXPECT_EQ(unmerged.options.cookies, "a=1; b=2; c=3");
}

// "/start" redirects to "/final" and sets the cookie hop=1; any other path arrives.
LoopbackServer::Handler redirect_setting_a_cookie() {
  return [](const RecordedRequest& request) {
    if (request.target == "/start")
      return ScriptedReply{http_reply(302, "Found", "", "Location: /final\r\nSet-Cookie: hop=1\r\n")};
    return ScriptedReply{http_reply(200, "OK", "arrived")};
  };
}

TEST(Reply, RedirectsAreFollowedAndOnlyTheFinalHeadersKept) {
  QUORVEL_SKIP_ON_WINE_FAULT(WineFault::cookie_path_is_whole_request_path);
  LoopbackServer server(redirect_setting_a_cookie());
  HttpRequestOptions options = get(server.base_url() + "/start", 2);
  // Cookies must be given for the redirect's cookie to travel on; the test without cookies further
  // down shows the other side.
  options.cookies = "mine=1";
  const Exchange e = exchange(options);
  EXPECT_EQ(e.result, "arrived");
  EXPECT_TRUE(e.response.raw_headers.view().starts_with("HTTP/1.1 200 OK\r\n"));
  // The Location that led here belongs to the redirect and is not reported once it has been
  // followed.
  EXPECT_EQ(e.response.location, "");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/final");
  // With cookies given, a cookie set during the redirect travels on within the call.
  EXPECT_NE(requests[1].headers.find("hop=1"), std::string::npos);
}

// As browsers do: 301, 302 and 303 turn a POST into a GET without its body; 307 and 308 keep both.
TEST(Reply, ARedirectedPostGoesOnAsTheRedirectsStatusAsks) {
  LoopbackServer server([](const RecordedRequest& request) {
    if (request.target == "/final") return ScriptedReply{http_reply(200, "OK", "arrived")};
    // The path without its slash is the status to answer with: "/307" gives 307.
    const std::string status = request.target.substr(1);
    return ScriptedReply{http_reply(std::stoi(status), "Moved", "", "Location: /final\r\n")};
  });
  struct Case {
    int status;
    const char* method;
    const char* body;
  };
  for (const Case& c : {Case{301, "GET", ""}, Case{302, "GET", ""}, Case{303, "GET", ""},
                        Case{307, "POST", "b=1"}, Case{308, "POST", "b=1"}}) {
    SCOPED_TRACE(c.status);
    HttpRequestOptions options = get(server.base_url() + "/" + std::to_string(c.status), 2);
    options.method = HttpMethod::post;
    options.body_text = "b=1";
    // One server serves all five cases and its list of requests keeps growing, so each case counts
    // from here: the POST and the request that follows it make two.
    const auto before = server.requests().size();
    EXPECT_EQ(exchange(options).result, "arrived");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests.back().method, c.method);
    EXPECT_EQ(requests.back().body, c.body);
  }
}

// The server is the same as in the test with cookies; only the caller's empty list differs, and it
// keeps hop=1 out of the second request.
TEST(Reply, WithoutCookiesNoCookieTravelsOnARedirect) {
  LoopbackServer server(redirect_setting_a_cookie());
  const Exchange e = exchange(get(server.base_url() + "/start", 2));
  EXPECT_EQ(e.result, "arrived");
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].headers.find("hop=1"), std::string::npos);
}

// The partial body is returned as text, with the status text as message, and
// the response says the body is incomplete: how much came, how much was announced.
TEST(Reply, ABreakAfterTheHeadersKeepsThePartialBodyAndSaysItIsIncomplete) {
  // Seven bytes of an announced 100, so every case built on this text is 93 short before anything
  // more is sent.
  const std::string partial = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial";
  // The chunk is whole but the closing chunk of size zero never comes, which is all that shows the
  // body is cut.
  const std::string cut_chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\npartial\r\n";
  ScriptedReply reset{partial, 0ms, 300ms};
  reset.reset_at_end = true;
  struct Case {
    const char* name;
    ScriptedReply reply;
    std::uint64_t received;
    // Empty for a chunked body, which gives no total in advance.
    std::optional<std::uint64_t> announced;
    TransferCause cause;
    std::optional<WineFault> wine_fault = std::nullopt;
  };
  // The time-out is one second in each case. In the last one the digits come 1.5 s apart, so one
  // arrives and the next is too late: 7 + 1 = 8 bytes received.
  const Case cases[] = {
      {"closed_short_of_its_length", {partial}, 7, 100, TransferCause::connection_closed},
      {"chunked_body_cut",
       {cut_chunked},
       7,
       std::nullopt,
       TransferCause::connection_closed,
       WineFault::cut_chunked_body_reads_whole},
      {"reset", reset, 7, 100, TransferCause::connection_reset},
      {"stalled", {partial, 0ms, 0ms, true}, 7, 100, TransferCause::timed_out},
      {"dripping_too_slowly",
       {partial, 0ms, 0ms, true, "0123456789", 1500ms},
       8,
       100,
       TransferCause::timed_out},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves out this case alone, so that the others still run under Wine.
    if (meets_wine_fault(c.wine_fault)) continue;
    LoopbackServer server(always(c.reply));
    HttpResponse before;
    before.location = "kept";
    const Exchange e = exchange(get(server.base_url() + "/", 1), before);
    EXPECT_EQ(e.response.message, "200 OK");
    // Compares only the beginning, because the dripping case has one digit more.
    EXPECT_TRUE(e.result.view().starts_with("partial"));
    EXPECT_EQ(e.response.body_bytes, e.result.str());
    // A reply that breaks off does not clear the location the caller had.
    EXPECT_EQ(e.response.location, "kept");
    ASSERT_TRUE(e.response.incomplete_body.has_value());
    EXPECT_EQ(e.response.incomplete_body->received, c.received);
    EXPECT_EQ(e.response.incomplete_body->announced, c.announced);
    EXPECT_EQ(e.response.cause, c.cause);
    EXPECT_LT(e.took, 5s);
  }
}

TEST(Reply, AWholeBodyIsNotIncompleteHoweverItIsDelimited) {
  // Together with the other two replies this covers the three ways a body can end: after its
  // announced length, with the chunk of size zero, or when the connection closes.
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nwhole\r\n0\r\n\r\n";
  const std::string until_close = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nwhole";
  for (const std::string& reply : {http_reply(200, "OK", "whole"), chunked, until_close}) {
    LoopbackServer server(always({reply}));
    HttpResponse before;
    // Marks of an earlier failure, which a complete reply must clear; otherwise a response used
    // twice would still look broken.
    before.incomplete_body = IncompleteBody{1, 2};
    before.cause = TransferCause::other;
    const Exchange e = exchange(get(server.base_url() + "/", 2), before);
    EXPECT_EQ(e.result, "whole") << reply;
    EXPECT_FALSE(e.response.incomplete_body.has_value()) << reply;
    EXPECT_EQ(e.response.cause, TransferCause::none) << reply;
  }
}

TEST(Reply, ATimeOutBelowOneMeansThirtySeconds) {
  for (int timeout : {0, -5}) {
    // The reply comes after 1.5 s. Were 0 or -5 used as they are, or raised to one second, the
    // call would end before it.
    LoopbackServer server(always({http_reply(200, "OK", "late"), 1500ms}));
    EXPECT_EQ(exchange(get(server.base_url() + "/", timeout)).result, "late") << timeout;
  }
}

// One reply that must fail, with the message and cause expected. The message alone is not enough,
// as different causes share one.
struct FailureCase {
  const char* name;
  ScriptedReply reply;
  const char* message;
  TransferCause cause;
  std::optional<WineFault> wine_fault = std::nullopt;
};

// Builds a little over 1 MiB of valid header lines without the blank line that would end them, so
// a reader cannot reach a body.
std::string endless_headers() {
  std::string head = "HTTP/1.1 200 OK\r\n";
  while (head.size() < (1 << 20)) head += "X-Filler: 0123456789012345678901234567890123456789\r\n";
  return head;
}

// Has no state of its own; it gives TEST_P its parameter type, and each test builds its own
// server.
class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, EndsWithItsNumberedMessageWithinTheTimeOut) {
  const FailureCase& c = GetParam();
  // Cases without a Wine fault hold no value, and reading one from them would be undefined.
  if (c.wine_fault) {
    QUORVEL_SKIP_ON_WINE_FAULT(*c.wine_fault);
  }
  LoopbackServer server(always(c.reply));
  // Filled in advance to show that a failed call returns an empty result but does not touch the
  // headers and body already there.
  HttpResponse before;
  before.raw_headers = "kept";
  before.body_bytes = "kept";
  const Exchange e = exchange(get(server.base_url() + "/", 1), before);
  EXPECT_EQ(readable(e.response.message), c.message);
  EXPECT_EQ(e.response.cause, c.cause);
  EXPECT_EQ(e.result, "");
  EXPECT_EQ(e.response.raw_headers, "kept");
  EXPECT_EQ(e.response.body_bytes, "kept");
  // Leaves room over the one-second time-out, while a call that ignored it on a connection held
  // open would not end in time.
  EXPECT_LT(e.took, 5s);
}

// Every case here ends with message 712, so the cause is what tells them apart. The names become
// part of the test names, which is why they are unique and use only letters, digits and
// underscores. The two dripping or silent header cases differ in that one keeps sending: bytes
// that arrive must not extend the wait for complete headers.
INSTANTIATE_TEST_SUITE_P(
    Replies, Failure,
    ::testing::Values(
        FailureCase{"no_headers_in_time",
                    {http_reply(200, "OK", "late"), 3000ms},
                    "712 服务器未响应!",
                    TransferCause::timed_out},
        FailureCase{"closed_without_reply", {""}, "712 服务器未响应!", TransferCause::nothing_received},
        FailureCase{"garbage", {"this is not http\r\n\r\n"}, "712 服务器未响应!", TransferCause::not_http},
        FailureCase{"endless_headers",
                    {endless_headers(), 0ms, 0ms, true},
                    "712 服务器未响应!",
                    TransferCause::not_http,
                    WineFault::no_header_size_limit},
        FailureCase{"headers_dripping",
                    {"", 0ms, 0ms, true, endless_headers(), 100ms},
                    "712 服务器未响应!",
                    TransferCause::timed_out},
        FailureCase{"zero_byte_in_a_header",
                    {std::string("HTTP/1.1 200 OK\r\nX-Odd: a\0b\r\nContent-Length: 2\r\n\r\nok", 45)},
                    "712 服务器未响应!",
                    TransferCause::zero_byte_in_header,
                    WineFault::zero_byte_in_header_accepted},
        FailureCase{"redirect_loop",
                    {http_reply(302, "Found", "", "Location: /again\r\n")},
                    "712 服务器未响应!",
                    TransferCause::too_many_redirects},
        FailureCase{"redirect_to_a_file",
                    {http_reply(302, "Found", "", "Location: file:///etc/hostname\r\n")},
                    "712 服务器未响应!",
                    TransferCause::redirect_scheme},
        FailureCase{"redirect_to_another_scheme",
                    {http_reply(302, "Found", "", "Location: ftp://127.0.0.1:1/x\r\n")},
                    "712 服务器未响应!",
                    TransferCause::redirect_scheme}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Failure, NobodyListeningFailsWith711) {
  int port = 0;
  {
    // The server exists only to obtain a port from the system. When the block ends it is gone, and
    // the connection to that port is refused.
    LoopbackServer gone(always({""}));
    port = gone.port();
  }
  const Exchange e = exchange(get("http://127.0.0.1:" + std::to_string(port) + "/", 1));
  EXPECT_EQ(readable(e.response.message), "711 发送请求失败!");
  // The cause separates this from a name that cannot be resolved, which has the same message 711.
  EXPECT_EQ(e.response.cause, TransferCause::connection_refused);
  EXPECT_EQ(e.result, "");
}

// The reserved top-level domain never resolves, so nothing leaves the machine.
TEST(Failure, ANameThatCannotBeResolvedFailsWith711) {
  const Exchange e = exchange(get("http://quorvel-test.invalid/", 5));
  EXPECT_EQ(readable(e.response.message), "711 发送请求失败!");
  EXPECT_EQ(e.response.cause, TransferCause::host_not_resolved);
}

TEST(Failure, ARedirectLoopStopsAfterTenRedirects) {
  LoopbackServer server(always({http_reply(302, "Found", "", "Location: /again\r\n")}));
  exchange(get(server.base_url() + "/", 1));
  // The first request plus ten followed redirects make eleven; the eleventh answer redirects again
  // and ends the call.
  EXPECT_EQ(server.requests().size(), 11u);
}

}  // namespace
}  // namespace quorvel::http
