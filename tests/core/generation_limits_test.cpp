// A generation bounds the reply it reads: a reply up to the limit is read as
// any other, a larger one fails with the size message and shows nothing. It
// refuses, before anything is sent, an address that would go out changed or
// is too long to go out at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/generation.h"
#include "http/http_messages.h"
#include "support/loopback_server.h"

namespace quorvel::core {
namespace {

using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

// Gives the same link for whatever is asked, so a test can tell from requests() whether something
// went out.
LoopbackServer counting_service() {
  return LoopbackServer([](const RecordedRequest&) {
    return ScriptedReply{testing::http_reply(200, "OK", R"({"url":"https://s.test/1"})")};
  });
}

TEST(GenerationLimits, AReplyOverTheLimitFailsWith714AndShowsNothing) {
  constexpr std::size_t limit = 64;
  // The JSON around the value takes 10 bytes, 8 before it and 2 after, so 54 letters bring the
  // reply to exactly 64.
  const std::string at_limit = R"({"url":")" + std::string(limit - 10, 'a') + R"("})";
  ASSERT_EQ(at_limit.size(), limit);
  // A trailing blank leaves the JSON valid, so the 65th byte is the one thing that can make this
  // reply fail.
  const std::string over_limit = at_limit + " ";
  // The handler holds both replies by reference, so they must be declared before the service in
  // order to outlive it.
  LoopbackServer service([&](const testing::RecordedRequest& request) {
    return testing::ScriptedReply{
        testing::http_reply(200, "OK", request.target == "/over" ? over_limit : at_limit)};
  });
  GenerationOptions options;
  options.max_reply_size = limit;

  const Generation accepted =
      generate({"GET", "", service.base_url() + "/at", ""}, "http://a.test/", options);
  // The value is complete, which shows that the limit is inclusive and that the last byte allowed
  // is still read.
  EXPECT_EQ(accepted.shown, std::string(limit - 10, 'a'));
  EXPECT_EQ(accepted.failure_code, 0);

  const Generation refused =
      generate({"GET", "", service.base_url() + "/over", ""}, "http://a.test/", options);
  // The limit acts on the reply, after the request has gone out, so this counts as sent, unlike
  // the refusals of an address below.
  EXPECT_TRUE(refused.sent);
  EXPECT_EQ(refused.failure_code, 714);
  EXPECT_EQ(refused.message, http::http_failure_message(http::HttpFailure::body_too_large));
  EXPECT_EQ(refused.shown, "");
  EXPECT_FALSE(refused.has_short_link());
}

struct RefusalCase {
  const char* name;
  std::string address;
  AddressForm form;
  bool own_percent_with_key;  // else a catalogue row
  AddressRefusal refusal;
  // Counts characters without a GBK form and is nonzero only together with characters_lost. For
  // "a?" followed by a snowman it is 1, so a question mark that was already in the address is not
  // taken for a lost character.
  int lost;
};

class AddressRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AddressRefusals, NothingIsSentAndTheReasonIsKept) {
  const RefusalCase& c = GetParam();
  LoopbackServer service = counting_service();
  RequestDescription request{"GET", "$Url$", service.base_url() + "/s?u=", ""};
  // Counts the calls of the key lookup, which must stay at 0: the address is judged first, so a
  // refused one does not cause the user's key to be fetched.
  int keys_asked = 0;
  if (c.own_percent_with_key)
    request.own = OwnRequestParts{"X-Key: $Key$", UrlEncoding::percent, "", [&keys_asked] {
                                    ++keys_asked;
                                    return KeyLookup{std::string("k"), {}};
                                  }};
  GenerationOptions options;
  options.address_form = c.form;

  const Generation generation = generate(request, c.address, options);

  EXPECT_FALSE(generation.sent);
  EXPECT_EQ(generation.address_refusal, c.refusal);
  EXPECT_EQ(generation.lost_characters, c.lost);
  // Tells these refusals apart, for a caller, from a generation that was sent and then failed.
  EXPECT_TRUE(generation.unsent_with_reason());
  EXPECT_FALSE(generation.has_short_link());
  EXPECT_TRUE(service.requests().empty());
  EXPECT_EQ(keys_asked, 0);
}

// The snowman U+2603 (E29883) has no GBK form.
INSTANTIATE_TEST_SUITE_P(
    Generation, AddressRefusals,
    ::testing::Values(RefusalCase{"TenMegabytes", std::string(10 << 20, 'a'), AddressForm::utf8, false,
                                  AddressRefusal::too_long, 0},
                      RefusalCase{"OneByteOverTheLimit", std::string(longest_long_address + 1, 'a'),
                                  AddressForm::gbk, false, AddressRefusal::too_long, 0},
                      RefusalCase{"ZeroByte", std::string("http://a/\0b", 11), AddressForm::utf8, false,
                                  AddressRefusal::holds_zero_byte, 0},
                      RefusalCase{"ZeroByteInGbk", std::string("a\0", 2), AddressForm::gbk, false,
                                  AddressRefusal::holds_zero_byte, 0},
                      RefusalCase{"MalformedUtf8", "http://a/\xFF\xFE", AddressForm::utf8, false,
                                  AddressRefusal::not_utf8, 0},
                      RefusalCase{"CharacterGbkCannotHold", "a?\xE2\x98\x83", AddressForm::utf8, false,
                                  AddressRefusal::characters_lost, 1},
                      RefusalCase{"OwnServiceRefusesBeforeAskingForItsKey", "\xE2\x98\x83\xE2\x98\x83",
                                  AddressForm::utf8, true, AddressRefusal::characters_lost, 2},
                      RefusalCase{"Blank", "   ", AddressForm::utf8, false, AddressRefusal::not_web_address,
                                  0},
                      RefusalCase{"Script", "javascript:alert(1)", AddressForm::utf8, true,
                                  AddressRefusal::not_web_address, 0},
                      RefusalCase{"DataAddress", "data:text/html,<b>x</b>", AddressForm::gbk, false,
                                  AddressRefusal::not_web_address, 0},
                      RefusalCase{"LocalFile", "file:///etc/passwd", AddressForm::utf8, false,
                                  AddressRefusal::not_web_address, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The window sends what its box holds, an empty or blank text too.
TEST(GenerationLimits, AnyAddressGoesOutWhenTheCallerSaysSo) {
  LoopbackServer service = counting_service();
  GenerationOptions options;
  // Lifts the refusal as not_web_address: a blank text and a javascript: address appear among the
  // refused cases above and go out here.
  options.any_address = true;
  for (const char* address : {"", "   ", "javascript:alert(1)"}) {
    const Generation generation =
        generate({"GET", "$Url$", service.base_url() + "/s?u=", ""}, address, options);
    EXPECT_EQ(generation.address_refusal, AddressRefusal::none) << address;
  }
  // The count proves that the requests really left; the check in the loop shows just that no
  // refusal was recorded.
  EXPECT_EQ(service.requests().size(), 3u);
}

TEST(GenerationLimits, AnAddressAtTheLengthLimitIsSent) {
  LoopbackServer service = counting_service();
  // One byte less than the OneByteOverTheLimit case, so the two together pin the limit from both
  // sides.
  const std::string address(longest_long_address, 'a');

  const Generation generation = generate({"POST", "u=$Url$", service.base_url() + "/s", ""}, address);

  // A run of letters has no scheme and still passes, so not_web_address is not the answer to every
  // text that lacks http.
  EXPECT_EQ(generation.address_refusal, AddressRefusal::none);
  ASSERT_EQ(service.requests().size(), 1u);
  // The 2 is for "u=", and each a becomes the three bytes %61. The limit therefore applies to the
  // address before it is escaped, not to what goes over the wire.
  EXPECT_EQ(service.requests()[0].body.size(), 2 + 3 * longest_long_address);
  EXPECT_TRUE(generation.has_short_link());
}

}  // namespace
}  // namespace quorvel::core
