// What quorvel-cli says about a request that gave no short link: the stage's
// number with words that fit what happened, then the cause.
#include "front/failure_reason.h"

#include <gtest/gtest.h>

namespace quorvel::front {
namespace {

using http::TransferCause;

// Builds a request that was sent and then failed. The fields not set here keep their defaults, so
// the redirect test fills in the refused address itself.
core::Generation failed(int code, TransferCause cause) {
  core::Generation generation;
  generation.sent = true;
  generation.failure_code = code;
  generation.cause = cause;
  return generation;
}

TEST(FailureReason, SaysWhatHappenedAlongsideTheStage) {
  struct Case {
    int code;
    TransferCause cause;
    const char* says;
  };
  // The same number can get different words: 712 says "did not answer in time" for a timeout but
  // "gave no usable answer" for the other causes. With no cause, as for 714, the text ends after
  // the stage with no colon.
  const Case cases[] = {
      {712, TransferCause::timed_out, "712 the service did not answer in time: the connection timed out"},
      {712, TransferCause::nothing_received,
       "712 the service gave no usable answer: the server closed the connection without replying"},
      {712, TransferCause::not_http,
       "712 the service gave no usable answer: the server's reply is not valid HTTP"},
      {714, TransferCause::none, "714 the reply is larger than allowed"},
      {715, TransferCause::timed_out, "715 the request took longer than allowed: the connection timed out"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_reason(failed(c.code, c.cause)), c.says);
    // The text made from the number and cause alone must match the one made from the whole
    // generation.
    EXPECT_EQ(numbered_failure_text(c.code, c.cause), c.says);
  }
}

TEST(FailureReason, NamesWhereARefusedRedirectLed) {
  core::Generation generation = failed(712, TransferCause::redirect_elsewhere);
  // The address is expected in quotes after the cause, exactly as it stands here, with its query
  // already masked.
  generation.refused_redirect = "http://127.0.0.1:1/there?***";
  EXPECT_EQ(failure_reason(generation),
            "712 the service gave no usable answer: the request holds the service's key, so a redirect to "
            "another site was not followed: 'http://127.0.0.1:1/there?***'");
}

}  // namespace
}  // namespace quorvel::front
