/*
 * Runs follow_link against a loopback server whose replies are scripted by path, and checks how a
 * chain of redirects ends and what each hop records. The chain function answers the requests; a
 * table of start paths then pairs a hop limit with the expected end and hop count. One chain is
 * also checked hop by hop, and a refused connection covers the case where no reply comes.
 */
#include "core/link_hops.h"

#include <gtest/gtest.h>

#include <map>

#include "support/loopback_server.h"

namespace quorvel::core {
namespace {

using testing::http_reply;
using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

ScriptedReply chain(const RecordedRequest& request) {
  static const std::map<std::string, std::string> locations = {
      {"/a", "/b"},
      {"/b", "c"},
      {"/x", "/y"},
      {"/y", "/x"},
      {"/js", "javascript:alert(1)"},
      {"/file", "file:///etc/passwd"},
      {"/count", "/count"},
      {"/bad", "/x\x01"},
  };
  if (request.target == "/c") return {http_reply(200, "OK", "end")};
  if (request.target.starts_with("/step")) {  // /step1 -> /step2 -> ...
    // The number after the five characters of "/step" goes up by one, so /step1 names /step2 and
    // the chain never ends by itself. Digits must follow "/step", as stoi throws without them.
    return {http_reply(302, "Found", "",
                       "Location: /step" + std::to_string(std::stoi(request.target.substr(5)) + 1) + "\r\n")};
  }
  const auto location = locations.find(request.target);
  if (location == locations.end()) return {http_reply(404, "Not Found", "")};
  return {http_reply(301, "Moved", "", "Location: " + location->second + "\r\n")};
}

struct HopsCase {
  const char* start;
  int max_hops;
  HopsEnd end;
  std::size_t hops;
};

// The hop that ends a chain is counted too: /a, /b and /c make 3, while /x and /y make 2 because
// /y points back to an address already asked for.
TEST(LinkHops, FollowsOneHopAtATimeAndStopsWhereItMust) {
  LoopbackServer server(chain);
  const HopsCase cases[] = {
      {"/a", 10, HopsEnd::answer, 3},        {"/x", 10, HopsEnd::loop, 2},
      {"/count", 10, HopsEnd::loop, 1},      {"/js", 10, HopsEnd::not_web, 1},
      {"/file", 10, HopsEnd::not_web, 1},    {"/bad", 10, HopsEnd::no_target, 1},
      {"/step1", 10, HopsEnd::too_many, 10}, {"/step1", 3, HopsEnd::too_many, 3},
      {"/nothing", 10, HopsEnd::answer, 1},
  };
  for (const HopsCase& c : cases) {
    SCOPED_TRACE(c.start);
    const LinkHops hops = follow_link(server.base_url() + c.start, c.max_hops);
    EXPECT_EQ(hops.end, c.end);
    EXPECT_EQ(hops.hops.size(), c.hops);
  }
  const LinkHops hops = follow_link(server.base_url() + "/a");
  ASSERT_EQ(hops.hops.size(), 3U);
  EXPECT_EQ(hops.hops[0].answer.status_code, 301);
  EXPECT_EQ(hops.hops[0].next, server.base_url() + "/b");
  // The server sent the relative "c" here, so next holds the resolved address, not the header's
  // text.
  EXPECT_EQ(hops.hops[1].next, server.base_url() + "/c");
  EXPECT_EQ(hops.final_address, server.base_url() + "/c");
  EXPECT_EQ(hops.hops[2].answer.status_code, 200);
  EXPECT_EQ(follow_link(server.base_url() + "/js").hops[0].next, "javascript:alert(1)");
}

TEST(LinkHops, FailedRequestEndsTheChain) {
  const LinkHops hops = follow_link("http://127.0.0.1:1/", 10, {"", 1});
  EXPECT_EQ(hops.end, HopsEnd::failed);
  ASSERT_EQ(hops.hops.size(), 1U);
  EXPECT_NE(hops.hops[0].answer.failure_code, 0);
  EXPECT_EQ(hops.hops[0].answer.cause, http::TransferCause::connection_refused);
}

}  // namespace
}  // namespace quorvel::core
