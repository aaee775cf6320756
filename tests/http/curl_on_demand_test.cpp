// libcurl is opened by the first request, so a process that makes none (the
// window reading a local catalogue) never maps it; a program of its own, as
// only a fresh process shows that.
#include <gtest/gtest.h>

#include "http_test_helpers.h"
#include "support/loopback_server.h"
#include "support/mapped_library.h"

namespace quorvel::http {
namespace {

bool curl_mapped() { return quorvel::testing::library_mapped("libcurl"); }

TEST(CurlOnDemand, IsMappedByTheFirstRequestAndServesIt) {
  EXPECT_FALSE(curl_mapped());
  LoopbackServer server(always({http_reply(200, "OK", "body")}));
  const Exchange answered = exchange(get(server.base_url() + "/", 10));
  EXPECT_TRUE(curl_mapped());
  EXPECT_EQ(answered.result, "body");
}

}  // namespace
}  // namespace quorvel::http
