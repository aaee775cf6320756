// Which target a URL requests, and which URLs are refused before anything is sent.
#include <gtest/gtest.h>

#include "http/fixed_addresses.h"
#include "http_test_helpers.h"
#include "support/loopback_proxy.h"
#include "support/loopback_server.h"
#include "wine_faults.h"

namespace quorvel::http {
namespace {

using testing::LoopbackProxy;

struct TargetCase {
  const char* after_host;
  const char* target;
  const char* windows_target = nullptr;  // where Windows' converter reads a bad byte otherwise
};

TEST(RequestTarget, FollowsThePathAndQueryRules) {
  const TargetCase cases[] = {
      {"", "/"},
      {"?x=1", "/"},  // no path: the query goes too
      {"#top", "/"},
      {"/", "/"},
      {"/p/q?x=1&y=2", "/p/q?x=1&y=2"},
      {"/p#frag", "/p"},  // the fragment never travels
      {"/a b?c d", "/a%20b?c%20d"},
      {"/\xC4\xE3?q=\xBA\xC3", "/%E4%BD%A0?q=%E5%A5%BD"},  // GBK characters as UTF-8
      {"/plug/\xD6\xD0.json", "/plug/%E4%B8%AD.json"},
      {"/%41%2f", "/%41%2f"},  // existing escapes kept
      {"/%D6%D0\xD6\xD0", "/%D6%D0%E4%B8%AD"},
      // Invalid GBK among Chinese: a byte no character starts with, a lead byte
      // without its trail, and one at the very end.
      {"/\xD6\xD0\xFF\xD6\xD0", "/%E4%B8%AD%EF%A3%B5%E4%B8%AD"},
      // Windows reads the lead byte and the space as one bad character; its "?" stays in the path.
      {"/\xD6 \xD6\xD0", "/%EF%BF%BD%20%E4%B8%AD", "/%3F%E4%B8%AD"},
      {"/a?b=\xD6", "/a?b=%EF%BF%BD", "/a?b=?"},
  };
  for (const auto& c : cases) {
    LoopbackServer server(reply_with("done"));
    const Exchange e = exchange(get(server.base_url() + c.after_host, 2));
    EXPECT_EQ(e.result, "done") << c.after_host;
    ASSERT_EQ(server.requests().size(), 1u) << c.after_host;
    const char* target = windows_services && c.windows_target ? c.windows_target : c.target;
    EXPECT_EQ(server.requests()[0].target, target) << c.after_host;
  }
}

TEST(RequestTarget, CredentialsInTheUrlAreNotUsed) {
  LoopbackServer server(reply_with("done"));
  const Exchange e = exchange(get("http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/", 2));
  EXPECT_EQ(e.result, "done");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].headers.find("Authorization"), std::string::npos);
}

// libcurl is handed a host with non-ASCII letters in its xn-- form, whether
// the address is UTF-8 or GBK (from a catalogue) and whether a redirect names
// it: a proxy and the resolve list both see only that form.
TEST(RequestTarget, AnInternationalHostGoesOutInItsAsciiForm) {
  QUORVEL_SKIP_ON_WINE_FAULT(WineFault::default_port_in_proxy_target);
  LoopbackProxy proxy;
  for (const std::string host : {"b\xC3\xBC"
                                 "cher.test",
                                 "\xD6\xD0\xCE\xC4.test"}) {
    HttpRequestOptions options = get("http://" + host + "/p", 2);
    options.proxy = proxy.address();
    exchange(options);
  }
  const auto via_proxy = proxy.requests();
  ASSERT_EQ(via_proxy.size(), 2u);
  EXPECT_EQ(via_proxy[0].target, "http://xn--bcher-kva.test/p");
  EXPECT_EQ(via_proxy[1].target, "http://xn--fiq228c.test/p");

  std::string port;  // set before the first request
  LoopbackServer server([&port](const RecordedRequest& request) {
    if (request.target != "/start") return ScriptedReply{http_reply(200, "OK", "arrived")};
    return ScriptedReply{http_reply(302, "Found", "",
                                    "Location: http://b\xC3\xBC"
                                    "cher.test:" +
                                        port + "/next\r\n")};
  });
  port = std::to_string(server.port());
  HttpRequestOptions options =
      get("http://b\xC3\xBC"
          "cher.test:" +
              port + "/start",
          2);
  // The redirect's Unicode host is the same origin as the first request's.
  options.keep_to_first_origin = true;
  set_fixed_addresses({"xn--bcher-kva.test:" + port + ":127.0.0.1"});
  const Exchange e = exchange(options);
  set_fixed_addresses({});
  EXPECT_EQ(e.result, "arrived");
  const auto direct = server.requests();
  ASSERT_EQ(direct.size(), 2u);
  for (const RecordedRequest& request : direct)
    EXPECT_NE(request.headers.find("Host: xn--bcher-kva.test:" + port + "\r\n"), std::string::npos)
        << request.headers;
}

TEST(RequestTarget, UnsplittableOrForeignUrlsFailWith701AndSendNothing) {
  LoopbackServer server(reply_with("done"));
  const std::string authority = "127.0.0.1:" + std::to_string(server.port());
  const std::string urls[] = {
      "",
      "not a url",
      "/relative/path",
      authority + "/no-scheme",
      "file:///etc/hostname",
      "ftp://" + authority + "/",
      "gopher://" + authority + "/",
      "http://" + authority + "/a\tb",
      "http://" + authority + "/a\r\nX-Injected: 1",
      "http://" + authority + "/\x7F",
      "http://127.0.0.1 x/",
      "http://127.0.0.1:99999/",
      // Read another way, these would reach a host the address does not name.
      "http:/http://" + authority + "/",
      "http:///" + authority + "/",
      "ht!tp://" + authority + "/",
      "http://%31%32%37.0.0.1:" + std::to_string(server.port()) + "/",
      // A host name that breaks the rules of international names (a lone joiner).
      "http://a\xE2\x80\x8D"
      "b.test:" +
          std::to_string(server.port()) + "/",
  };
  for (const auto& url : urls) {
    HttpResponse before;
    before.raw_headers = "kept";
    before.cookies = "kept";
    const Exchange e = exchange(get(url, 1), before);
    EXPECT_EQ(readable(e.response.message), "701 解析URL地址失败!") << url;
    EXPECT_EQ(e.result, "") << url;
    EXPECT_EQ(e.response.raw_headers, "kept") << url;
    EXPECT_EQ(e.response.cookies, "kept") << url;
  }
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace quorvel::http
