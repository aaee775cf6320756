// How a request reaches its server: TLS verification, proxies (and never the
// environment's), credentials, and the events pumped on the way.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "http/event_pump.h"
#include "http_test_helpers.h"
#include "process_environment.h"
#include "support/loopback_listener.h"
#include "support/loopback_proxy.h"
#include "support/loopback_server.h"
#include "support/socket_io.h"
#include "support/tls_identity.h"
#include "trusted_certificate.h"
#include "wine_faults.h"

namespace quorvel::http {
namespace {

using testing::LoopbackListener;
using testing::LoopbackProxy;
using testing::TlsIdentity;

std::string header_line(const RecordedRequest& request, std::string_view name) {
  const auto at = request.headers.find("\r\n" + std::string(name) + ":");
  const auto start = request.headers.starts_with(std::string(name) + ":") ? 0
                     : at == std::string::npos                            ? at
                                                                          : at + 2;
  if (start == std::string::npos) return "";
  return request.headers.substr(start, request.headers.find("\r\n", start) - start);
}

// Each refusal is 711 and sends nothing; the cause says what is wrong with the certificate.
TEST(Tls, ARefusedCertificateFailsWith711AndSaysWhy) {
  struct Case {
    const char* name;
    testing::CertificateShape shape;
    bool trusted;
    TransferCause cause;
  };
  const Case cases[] = {
      {"unknown_issuer", {}, false, TransferCause::certificate_unknown_issuer},
      {"another_host", {"elsewhere.test", "DNS:elsewhere.test"}, true, TransferCause::certificate_wrong_host},
      {"expired", {.expired = true}, true, TransferCause::certificate_expired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsIdentity identity(c.shape);
    std::optional<TrustedCertificate> trusted;
    if (c.trusted) trusted.emplace(identity);
    LoopbackServer server(reply_with("secret"), identity);
    const Exchange e = exchange(get(server.base_url() + "/", 2));
    EXPECT_EQ(readable(e.response.message), "711 发送请求失败!");
    EXPECT_EQ(e.response.cause, c.cause);
    EXPECT_EQ(e.result, "");
    EXPECT_TRUE(server.requests().empty());
  }
}

TEST(Tls, AServerThatDoesNotSpeakTlsFailsWith711AsAHandshakeFailure) {
  // Answers whatever comes with plain text at once, as a plain HTTP server does to a TLS hello.
  LoopbackListener plain([](int fd, const std::atomic<bool>&) {
    constexpr std::string_view refusal = "HTTP/1.1 400 Bad Request\r\n\r\n";
    testing::SocketIo(fd, nullptr).send_all(refusal);
  });
  const Exchange e = exchange(get("https://127.0.0.1:" + std::to_string(plain.port()) + "/", 2));
  EXPECT_EQ(readable(e.response.message), "711 发送请求失败!");
  EXPECT_EQ(e.response.cause, TransferCause::tls_handshake_failed);
}

TEST(Tls, ATrustedCertificateWorks) {
  TlsIdentity identity;
  TrustedCertificate trusted(identity);
  LoopbackServer server(reply_with("over tls"), identity);
  const Exchange e = exchange(get(server.base_url() + "/s?q=1", 2));
  EXPECT_EQ(e.result, "over tls");
  EXPECT_EQ(e.response.message, "200 OK");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].target, "/s?q=1");
}

// Counts the connections made to it and closes each at once.
struct CountingListener {
  std::atomic<int> connections{0};
  LoopbackListener listener{[this](int fd, const std::atomic<bool>&) {
    ++connections;
    testing::SocketIo closed_at_once(fd, nullptr);
  }};
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(listener.port()); }
};

// A redirect from https to plain http is not followed: its reply, body
// included, is the response, and no connection is made to the target.
TEST(Tls, ARedirectFromHttpsBackToHttpIsHandedBackUnfollowed) {
  TlsIdentity identity;
  TrustedCertificate trusted(identity);
  CountingListener plain;
  const std::string moved = "HTTP/1.1 302 Found\r\nLocation: " + plain.base_url() +
                            "/there\r\nContent-Length: 5\r\nConnection: close\r\n\r\n";
  LoopbackServer secure(
      [&](const RecordedRequest& request) {
        if (request.target == "/secure-hop")
          return ScriptedReply{http_reply(302, "Found", "", "Location: /start\r\n")};
        return ScriptedReply{moved + "moved"};
      },
      identity);
  // Straight from an https start, and after an https-to-https hop; then from a
  // plain start that went secure on the way.
  LoopbackServer upgrade(
      always({http_reply(301, "Moved", "", "Location: " + secure.base_url() + "/start\r\n")}));
  for (const std::string& start :
       {secure.base_url() + "/start", secure.base_url() + "/secure-hop", upgrade.base_url() + "/"}) {
    SCOPED_TRACE(start);
    const Exchange e = exchange(get(start, 2));
    EXPECT_EQ(e.response.message, "302 Found");
    EXPECT_EQ(e.response.location, plain.base_url() + "/there");
    EXPECT_EQ(e.response.raw_headers, moved);
    EXPECT_EQ(e.result, "moved");
    EXPECT_EQ(e.response.body_bytes, "moved");
  }
  EXPECT_EQ(plain.connections, 0);
}

TEST(Proxy, PlainRequestsAreForwardedWithProxyCredentials) {
  QUORVEL_SKIP_ON_WINE_FAULT(WineFault::proxy_request_form);
  LoopbackServer server(reply_with("via proxy"));
  LoopbackProxy proxy;
  HttpRequestOptions options = get(server.base_url() + "/p?x=1", 2);
  options.proxy = proxy.address();
  options.proxy_user = "pu";
  options.proxy_password = "pp";
  const Exchange e = exchange(options);
  EXPECT_EQ(e.result, "via proxy");
  ASSERT_EQ(proxy.requests().size(), 1u);
  const RecordedRequest seen = proxy.requests()[0];
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.target, server.base_url() + "/p?x=1");
  EXPECT_EQ(header_line(seen, "Proxy-Authorization"), "Proxy-Authorization: Basic cHU6cHA=");
  EXPECT_EQ(header_line(seen, "Proxy-Connection"), "");
  ASSERT_EQ(server.requests().size(), 1u);
}

TEST(Proxy, HttpsGoesThroughATunnel) {
  TlsIdentity identity;
  TrustedCertificate trusted(identity);
  LoopbackServer server(reply_with("tunnelled"), identity);
  LoopbackProxy proxy;
  HttpRequestOptions options = get(server.base_url() + "/t", 2);
  options.proxy = proxy.address();
  const Exchange e = exchange(options);
  EXPECT_EQ(e.result, "tunnelled");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(proxy.requests()[0].method, "CONNECT");
  EXPECT_EQ(proxy.requests()[0].target, "127.0.0.1:" + std::to_string(server.port()));
}

// A proxy nobody listens on, and one that refuses the tunnel (it only tunnels to 127.0.0.1).
TEST(Proxy, ARefusingProxyFailsWith711AndSaysSo) {
  int closed_port = 0;
  { closed_port = LoopbackServer(always({""})).port(); }
  LoopbackProxy proxy;
  const std::pair<std::string, std::optional<WineFault>> proxies[] = {
      {"127.0.0.1:" + std::to_string(closed_port), std::nullopt},
      {proxy.address(), WineFault::refused_tunnel_is_tls_failure}};
  for (const auto& [through, wine_fault] : proxies) {
    SCOPED_TRACE(through);
    if (meets_wine_fault(wine_fault)) continue;
    HttpRequestOptions options = get("https://quorvel-test.invalid/", 2);
    options.proxy = through;
    const Exchange e = exchange(options);
    EXPECT_EQ(readable(e.response.message), "711 发送请求失败!");
    EXPECT_EQ(e.response.cause, TransferCause::proxy_refused);
  }
}

TEST(Proxy, TheEnvironmentsProxySettingsAreIgnored) {
  LoopbackServer server(reply_with("direct"));
  LoopbackProxy trap;
  const std::string trap_url = "http://" + trap.address();
  const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"};
  for (const char* name : names) set_environment(name, trap_url);
  const Exchange e = exchange(get(server.base_url() + "/", 2));
  for (const char* name : names) unset_environment(name);
  EXPECT_EQ(e.result, "direct");
  EXPECT_TRUE(trap.requests().empty());
}

TEST(Credentials, BasicCredentialsOnlyWhenBothAreGivenAndOnlyToTheFirstHost) {
  LoopbackServer elsewhere(reply_with("elsewhere"));
  LoopbackServer server([&](const RecordedRequest& request) {
    if (request.target == "/away")
      return ScriptedReply{http_reply(302, "Found", "", "Location: " + elsewhere.base_url() + "/there\r\n")};
    return ScriptedReply{http_reply(200, "OK", "here")};
  });
  HttpRequestOptions options = get(server.base_url() + "/", 2);
  options.user = "user";
  options.password = "pass";
  options.cookies = "session=1";
  exchange(options);
  options.url = server.base_url() + "/away";
  const Exchange redirected = exchange(options);
  options.password = "";
  options.url = server.base_url() + "/";
  exchange(options);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(header_line(requests[0], "Authorization"), "Authorization: Basic dXNlcjpwYXNz");
  EXPECT_EQ(header_line(requests[2], "Authorization"), "");
  EXPECT_EQ(redirected.result, "elsewhere");
  ASSERT_EQ(elsewhere.requests().size(), 1u);
  EXPECT_EQ(header_line(elsewhere.requests()[0], "Authorization"), "");
  EXPECT_EQ(header_line(elsewhere.requests()[0], "Cookie"), "");
}

// A request holding a secret anywhere (a header line, the body, the query)
// stops at a redirect to another origin: the other side receives nothing, and
// the refusal names where the redirect led without what could hold the secret.
TEST(Credentials, ARequestKeptToItsOriginIsRefusedARedirectElsewhere) {
  struct Case {
    const char* name;
    int status;
    std::string location_rest;  // after the other origin's base address
    std::string named_rest;
  };
  const Case cases[] = {
      {"302", 302, "/there", "/there"},
      {"307_with_the_body", 307, "/there?key=s3cret#frag", "/there?***"},
      {"308_with_user_information", 308, "/there", "/there"},
  };
  LoopbackServer elsewhere(reply_with("elsewhere"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string target = elsewhere.base_url() + c.location_rest;
    std::string named = elsewhere.base_url() + c.named_rest;
    if (c.status == 308) {
      target.insert(target.find("//") + 2, "user:s3cret@");
      named.insert(named.find("//") + 2, "***@");
    }
    LoopbackServer service([&](const RecordedRequest& request) {
      if (request.target == "/same")
        return ScriptedReply{http_reply(c.status, "Moved", "", "Location: /api\r\n")};
      if (request.target.starts_with("/api?"))
        return ScriptedReply{http_reply(c.status, "Moved", "", "Location: " + target + "\r\n")};
      return ScriptedReply{http_reply(200, "OK", "same origin")};
    });
    HttpRequestOptions options = get(service.base_url() + "/api?key=s3cret", 2);
    options.method = HttpMethod::post;
    options.body_text = "key=s3cret";
    options.headers = "X-API-KEY: s3cret";
    options.keep_to_first_origin = true;
    const Exchange refused = exchange(options);
    EXPECT_EQ(readable(refused.response.message), "712 服务器未响应!");
    EXPECT_EQ(refused.response.cause, TransferCause::redirect_elsewhere);
    EXPECT_EQ(refused.response.refused_redirect, named);
    EXPECT_EQ(refused.result, "");
    EXPECT_TRUE(elsewhere.requests().empty());

    // Within the origin, redirects are followed as ever.
    options.url = service.base_url() + "/same";
    const Exchange followed = exchange(options);
    EXPECT_EQ(followed.result, "same origin");
    EXPECT_EQ(followed.response.refused_redirect, "");
  }
}

// Without the mark, a redirect elsewhere is followed; only the caller's
// credentials and cookies stay behind.
TEST(Credentials, AnUnmarkedRequestFollowsARedirectElsewhere) {
  LoopbackServer elsewhere(reply_with("elsewhere"));
  LoopbackServer service(
      always({http_reply(302, "Found", "", "Location: " + elsewhere.base_url() + "/x\r\n")}));
  const Exchange e = exchange(get(service.base_url() + "/", 2));
  EXPECT_EQ(e.result, "elsewhere");
  EXPECT_EQ(elsewhere.requests().size(), 1u);
}

TEST(EventPump, ANestedRequestFromThePumpCompletesInsideTheOuterOne) {
  LoopbackServer inner_server(reply_with("inner"));
  LoopbackServer outer_server([](const RecordedRequest&) {
    return ScriptedReply{http_reply(200, "OK", "outer"), std::chrono::milliseconds(300)};
  });
  text::Text inner_result;
  int pumped = 0;
  set_thread_event_pump([&] {
    if (pumped++ > 0) return;
    HttpRequestOptions options = get(inner_server.base_url() + "/", 2);
    HttpResponse response;
    inner_result = http_request(options, response);
  });
  const Exchange outer = exchange(get(outer_server.base_url() + "/", 2));
  set_thread_event_pump(nullptr);
  EXPECT_EQ(inner_result, "inner");
  EXPECT_EQ(outer.result, "outer");
  EXPECT_GT(pumped, 1);
}

TEST(EventPump, PumpsAfterEachHeaderLineAndOnTheWayOutButNotAfterAFailedOption) {
  LoopbackServer server(reply_with("x", "A: 1\r\nB: 2\r\n"));
  int pumped = 0;
  set_thread_event_pump([&] { ++pumped; });
  exchange(get(server.base_url() + "/", 2));
  const int after_success = pumped;
  pumped = 0;
  exchange(get("no url", 2));
  const int after_bad_url = pumped;
  set_thread_event_pump(nullptr);
  // Status line, three header lines and the blank line, then the way out at least.
  EXPECT_GE(after_success, 6);
  EXPECT_EQ(after_bad_url, 1);
}

}  // namespace
}  // namespace quorvel::http
