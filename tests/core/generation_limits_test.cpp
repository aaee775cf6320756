// A generation bounds the reply it reads: a reply up to the limit is read as
// any other, a larger one fails with the size message and shows nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/generation.h"
#include "http/http_messages.h"
#include "support/loopback_server.h"

namespace quorvel::core {
namespace {

using testing::LoopbackServer;

TEST(GenerationLimits, AReplyOverTheLimitFailsWith714AndShowsNothing) {
  constexpr std::size_t limit = 64;
  const std::string at_limit = R"({"url":")" + std::string(limit - 10, 'a') + R"("})";
  ASSERT_EQ(at_limit.size(), limit);
  const std::string over_limit = at_limit + " ";
  LoopbackServer service([&](const testing::RecordedRequest& request) {
    return testing::ScriptedReply{
        testing::http_reply(200, "OK", request.target == "/over" ? over_limit : at_limit)};
  });
  GenerationOptions options;
  options.max_reply_size = limit;

  const Generation accepted = generate({"GET", "", service.base_url() + "/at", ""}, "", options);
  EXPECT_EQ(accepted.shown, std::string(limit - 10, 'a'));
  EXPECT_EQ(accepted.failure_code, 0);

  const Generation refused = generate({"GET", "", service.base_url() + "/over", ""}, "", options);
  EXPECT_TRUE(refused.sent);
  EXPECT_EQ(refused.failure_code, 714);
  EXPECT_EQ(refused.message, http::http_failure_message(http::HttpFailure::body_too_large));
  EXPECT_EQ(refused.shown, "");
  EXPECT_FALSE(refused.has_short_link());
}

}  // namespace
}  // namespace quorvel::core
