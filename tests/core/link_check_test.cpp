/*
 * Asks a short link where it leads and compares the answer with the long address, against a
 * loopback server that picks its reply by path. The table in answer() and the cases of the first
 * test belong together: each case requests one path and expects the verdict, cause and target that
 * its reply should give. Other tests count the requests the server received, which shows when a
 * check stopped before sending. Each test starts its own server, so these counts never carry over.
 * Where host names matter, a resolver in the options replaces real lookups.
 */
#include "core/link_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace quorvel::core {
namespace {

using testing::http_reply;
using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

// Several replies are small variations of this address, so changing it means changing those in
// answer() as well.
constexpr const char* long_address = "https://example.com/long?id=7";

std::string redirect_to(std::string_view location, int status = 301) {
  return http_reply(status, "Moved", "", "Location: " + std::string(location) + "\r\n");
}

// A shortening service whose links answer by their path.
ScriptedReply answer(const RecordedRequest& request) {
  // Built on the first call and only read afterwards, so requests handled at the same time can
  // share it. The huge location is 8192 letters after a 20-character prefix, 8212 bytes in all.
  static const std::map<std::string, std::string> replies = {
      {"/same", redirect_to(long_address)},
      {"/same-http-normalised", redirect_to("HTTP://EXAMPLE.com:80/long?id=%37", 302)},
      {"/elsewhere", redirect_to("https://ads.example/offer")},
      {"/relative", redirect_to("/long?id=7", 307)},
      {"/page", http_reply(200, "OK", "<html>ad</html>")},
      {"/gone", http_reply(404, "Not Found", "")},
      {"/no-location", http_reply(302, "Found", "")},
      {"/empty-location", redirect_to("")},
      {"/control-bytes", redirect_to("https://example.com/long?id=7\x01x")},
      {"/huge-location", redirect_to("https://example.com/" + std::string(8 << 10, 'a'))},
      {"/javascript", redirect_to("javascript:alert(1)")},
      {"/data", redirect_to("data:text/html,hi")},
      {"/file", redirect_to("file:///etc/passwd")},
      {"/user-info", redirect_to("https://example.com@evil.example/long?id=7")},
      {"/bare-ip", redirect_to("https://93.184.216.34/long?id=7")},
  };
  // A status line without the blank line that ends the headers, so the client never has a complete
  // answer to judge.
  if (request.target == "/stall") return {"HTTP/1.1 302 Found\r\n", {}, {}, true};
  const auto reply = replies.find(request.target);
  // A path missing from the table answers 500, so a mistyped case shows up as no redirect.
  return {reply == replies.end() ? http_reply(500, "Error", "") : reply->second};
}

struct CheckCase {
  const char* path;
  LinkVerdict verdict;
  UnclearCause cause;
  std::string target;  // "" when none is kept
};

// The normalised location still matches: http counts like https, the host's capitals and port 80
// make no difference, and %37 is the digit 7. The kept target is nearly as received, with only the
// scheme in lower case. A relative location is resolved against the short link, and a control byte
// is shown as a question mark.
TEST(LinkCheck, EachAnswerHasItsOutcome) {
  LoopbackServer service(answer);
  const std::string base = service.base_url();
  const CheckCase cases[] = {
      {"/same", LinkVerdict::matches, UnclearCause::none, long_address},
      {"/same-http-normalised", LinkVerdict::matches, UnclearCause::none,
       "http://EXAMPLE.com:80/long?id=%37"},
      {"/elsewhere", LinkVerdict::leads_elsewhere, UnclearCause::none, "https://ads.example/offer"},
      {"/relative", LinkVerdict::leads_elsewhere, UnclearCause::none, base + "/long?id=7"},
      {"/page", LinkVerdict::cannot_tell, UnclearCause::no_redirect, ""},
      {"/gone", LinkVerdict::cannot_tell, UnclearCause::no_redirect, ""},
      {"/no-location", LinkVerdict::cannot_tell, UnclearCause::no_target, ""},
      {"/empty-location", LinkVerdict::cannot_tell, UnclearCause::no_target, ""},
      {"/control-bytes", LinkVerdict::cannot_tell, UnclearCause::unreadable_target,
       "https://example.com/long?id=7?x"},
      {"/javascript", LinkVerdict::leads_elsewhere, UnclearCause::none, "javascript:alert(1)"},
      {"/data", LinkVerdict::leads_elsewhere, UnclearCause::none, "data:text/html,hi"},
      {"/file", LinkVerdict::leads_elsewhere, UnclearCause::none, "file:///etc/passwd"},
      {"/user-info", LinkVerdict::leads_elsewhere, UnclearCause::none,
       "https://example.com@evil.example/long?id=7"},
      {"/bare-ip", LinkVerdict::leads_elsewhere, UnclearCause::none, "https://93.184.216.34/long?id=7"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.path);
    const LinkCheck check = check_link(base + c.path, long_address);
    EXPECT_EQ(check.verdict, c.verdict);
    EXPECT_EQ(check.cause, c.cause);
    EXPECT_EQ(check.target, c.target);
  }
  // One check beyond the table's 14, which is the + 1 below. The /relative case points back to
  // this server, so a check that followed redirects would raise the count above 15.
  const LinkCheck page = check_link(base + "/page", long_address);
  EXPECT_EQ(page.status_code, 200);
  // One request per check, to the short link only.
  EXPECT_EQ(service.requests().size(), std::size(cases) + 1);
  for (const RecordedRequest& request : service.requests()) EXPECT_EQ(request.method, "GET");
}

// The location is 8212 bytes long and the kept target may have at most 8192, so the whole of it
// would fail the last line.
TEST(LinkCheck, HugeLocationIsNeitherFollowedNorKeptWhole) {
  LoopbackServer service(answer);
  const LinkCheck check = check_link(service.base_url() + "/huge-location", long_address);
  EXPECT_EQ(check.verdict, LinkVerdict::cannot_tell);
  EXPECT_EQ(check.cause, UnclearCause::unreadable_target);
  EXPECT_LE(check.target.size(), std::size_t{8} << 10);
}

// A failed request is reported in the result, with its code, message and transfer cause, and not
// by an exception. The verdict stays open, since nothing was learned about the link.
TEST(LinkCheck, StalledAnswerEndsWithTheRequestsFailure) {
  LoopbackServer service(answer);
  const LinkCheck check = check_link(service.base_url() + "/stall", long_address, {"", 1});
  EXPECT_EQ(check.verdict, LinkVerdict::cannot_tell);
  EXPECT_EQ(check.cause, UnclearCause::request_failed);
  EXPECT_NE(check.failure_code, 0);
  EXPECT_FALSE(check.message.empty());
  EXPECT_EQ(check.transfer_cause, http::TransferCause::timed_out);
}

TEST(LinkCheck, NothingIsSentWhenTheLinkCannotBeCheckedSafely) {
  LoopbackServer service(answer);
  const std::string base = service.base_url();
  // Each of these is decided from the two addresses alone: a short link that is no web address, a
  // long address that is none, and two addresses that share host and port.
  EXPECT_EQ(check_link("not a link", long_address).cause, UnclearCause::not_a_web_link);
  EXPECT_EQ(check_link("file:///etc/passwd", long_address).cause, UnclearCause::not_a_web_link);
  EXPECT_EQ(check_link(base + "/same", "mailto:a@example.com").cause, UnclearCause::long_address_unread);
  // A "short link" on the long address's own site would contact that site.
  EXPECT_EQ(check_link(base + "/same", base + "/long").cause, UnclearCause::own_site);
  EXPECT_TRUE(service.requests().empty());
}

// The long address's own site answers like a shortener, so a check that
// reached it would be counted.
TEST(LinkCheck, NeverReachesTheLongAddressesSiteUnderAnotherName) {
  LoopbackServer site(answer);
  const std::string port = std::to_string(site.port());
  std::vector<std::string> looked_up;
  LinkRequestOptions options;
  // Records each host it is asked for. localhost and short.test give both loopback addresses,
  // far.test gives one that is not loopback, and other names give nothing.
  options.resolve_host = [&looked_up](std::string_view host) -> std::vector<std::string> {
    looked_up.emplace_back(host);
    if (host == "localhost" || host == "short.test") return {"127.0.0.1", "[::1]"};
    if (host == "far.test") return {"192.0.2.1"};
    return {};
  };
  struct Case {
    std::string short_link;
    std::string long_address;
    UnclearCause cause;
  };
  const Case cases[] = {
      {"http://x@127.0.0.1:" + port + "/secret", "http://127.0.0.1:" + port + "/secret",
       UnclearCause::own_site},
      {"http://127.0.0.1:" + port + "/same", "http://u:p@127.0.0.1:" + port + "/secret",
       UnclearCause::own_site},
      {"http://[::ffff:127.0.0.1]:" + port + "/same", "http://127.0.0.1:" + port + "/secret",
       UnclearCause::own_site},
      {"http://0x7f000001:" + port + "/same", "127.0.0.1:" + port + "/secret", UnclearCause::own_site},
      {"http://localhost:" + port + "/same", "http://127.0.0.1:" + port + "/secret",
       UnclearCause::own_site_address},
      {"http://127.0.0.1:" + port + "/same", "http://LOCALHOST.:" + port + "/secret",
       UnclearCause::own_site_address},
      {"http://short.test:" + port + "/same", "http://[::1]:" + port + "/secret",
       UnclearCause::own_site_address},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.short_link + " for " + c.long_address);
    const LinkCheck check = check_link(c.short_link, c.long_address, options);
    EXPECT_EQ(check.verdict, LinkVerdict::cannot_tell);
    EXPECT_EQ(check.cause, c.cause);
  }
  EXPECT_TRUE(site.requests().empty());

  // Another port, or a host that resolves elsewhere, is another site: the check goes ahead.
  looked_up.clear();
  // The ports differ here, which settles the question without a lookup, as the empty list shows.
  EXPECT_EQ(check_link(site.base_url() + "/same", "http://localhost:1/secret", options).cause,
            UnclearCause::none);
  EXPECT_TRUE(looked_up.empty());
  // With equal ports the name has to be resolved. Its address is not the short link's, so the
  // request goes out, and far.test is the only host looked up.
  EXPECT_EQ(check_link(site.base_url() + "/same", "http://far.test:" + port + "/", options).cause,
            UnclearCause::none);
  EXPECT_EQ(looked_up, std::vector<std::string>{"far.test"});
  EXPECT_EQ(site.requests().size(), 2u);
}

// D6 D0 CE C4 is 中文 in GBK, and the location has the same two characters as escaped UTF-8. The
// comparison is between characters, since the bytes have nothing in common.
TEST(LinkCheck, AddressSentAsGbkMatchesALocationInUtf8) {
  LoopbackServer service([](const RecordedRequest&) {
    return ScriptedReply{redirect_to("https://example.com/%E4%B8%AD%E6%96%87")};
  });
  const LinkCheck check = check_link(service.base_url() + "/x", "https://example.com/\xD6\xD0\xCE\xC4");
  EXPECT_EQ(check.verdict, LinkVerdict::matches);
}

}  // namespace
}  // namespace quorvel::core
