// The shared generation as both front ends see it: what was sent, and the
// record of how it went. The window's own tests cover what the result box shows.
#include "core/generation.h"

#include <gtest/gtest.h>

#include <string>

#include "core/history_record.h"
#include "support/loopback_proxy.h"
#include "support/loopback_server.h"

namespace quorvel::core {
namespace {

using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

ScriptedReply reply(int status, std::string_view reason, std::string_view body) {
  return ScriptedReply{testing::http_reply(status, reason, body)};
}

LoopbackServer answering(int status, std::string_view reason, std::string body) {
  // The handler runs later and copies what it captures, but reason is a view, so its characters
  // must outlive the server; the callers pass literals. The body is a string and is copied whole.
  return LoopbackServer([=](const RecordedRequest&) { return reply(status, reason, body); });
}

// The description holds the server's address as text and does not keep the server alive, so the
// server must still exist when generate runs.
RequestDescription get_request(const LoopbackServer& server, std::string_view charset = "") {
  return {"GET", "$Url$", server.base_url() + "/s?u=", text::Text(charset)};
}

struct EncodingCase {
  const char* name;
  const char* charset;
  AddressForm form;
  const char* address;
  // The expected request target, from the path on. The case table pairs the form the address comes
  // in with the charset it leaves in: GBK bytes D6D0 go to a UTF-8 interface as %E4%B8%AD, and a
  // charset such as big5 is treated as GBK.
  const char* sent_target;
};

class AddressEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(AddressEncoding, EncodesForTheInterfaceCharset) {
  const EncodingCase& c = GetParam();
  // The reply plays no part in these cases; it just lets the generation finish.
  LoopbackServer service = answering(200, "OK", R"({"url":"u"})");
  GenerationOptions options;
  options.address_form = c.form;

  const Generation generation = generate(get_request(service, c.charset), c.address, options);

  // Stops the test if nothing was sent, since the next line reads the first request.
  ASSERT_EQ(service.requests().size(), 1u);
  EXPECT_EQ(service.requests()[0].target, c.sent_target);
  EXPECT_EQ(generation.lost_characters, 0);
}

// 中 is D6D0 in GBK and E4B8AD in UTF-8; the snowman U+2603 (E29883) has no GBK form.
// An address that loses a character is refused (generation_limits_test).
INSTANTIATE_TEST_SUITE_P(
    Generation, AddressEncoding,
    ::testing::Values(
        EncodingCase{"GbkAddressPlainInterface", "", AddressForm::gbk, "\xD6\xD0", "/s?u=%D6%D0"},
        EncodingCase{"GbkAddressUtf8Interface", "UTF-8", AddressForm::gbk, "\xD6\xD0", "/s?u=%E4%B8%AD"},
        EncodingCase{"Utf8AddressPlainInterface", "", AddressForm::utf8, "\xE4\xB8\xAD", "/s?u=%D6%D0"},
        EncodingCase{"Utf8AddressUtf8Interface", "utf-8", AddressForm::utf8, "\xE4\xB8\xAD",
                     "/s?u=%E4%B8%AD"},
        EncodingCase{"OtherCharsetMeansGbk", "big5", AddressForm::utf8, "\xE4\xB8\xAD", "/s?u=%D6%D0"},
        EncodingCase{"Utf8InterfaceKeepsThatCharacter", "UTF-8", AddressForm::utf8, "\xE2\x98\x83",
                     "/s?u=%E2%98%83"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Generation, RecordsStatusMessageReplyAndKey) {
  LoopbackServer service = answering(201, "Created", R"({"shortUrl":"http://s/1"})");

  const Generation generation = generate(get_request(service), "ab");

  EXPECT_TRUE(generation.sent);
  EXPECT_EQ(generation.status_code, 201);
  EXPECT_EQ(generation.message, "201 Created");
  EXPECT_EQ(generation.failure_code, 0);
  // The reply is kept whole, reply_key names the member the result was taken from, spelled as the
  // service spelled it, and shown is that member's value alone.
  EXPECT_EQ(generation.reply, R"({"shortUrl":"http://s/1"})");
  EXPECT_EQ(generation.reply_key, "shortUrl");
  EXPECT_EQ(generation.shown, "http://s/1");
  EXPECT_TRUE(generation.has_short_link());
}

TEST(Generation, RefusedConnectionIsANumberedFailure) {
  std::string address;
  {
    // The temporary server is gone at the end of this statement, so the address kept from it names
    // a port where nothing listens any more and the connection is refused.
    address = LoopbackServer([](const RecordedRequest&) { return ScriptedReply{}; }).base_url();
  }

  const Generation generation = generate({"POST", "url=$Url$", address + "/s", ""}, "ab");

  // Sent means that the request was attempted, not that a service received it; the failure code
  // and the cause tell the rest.
  EXPECT_TRUE(generation.sent);
  EXPECT_EQ(generation.failure_code, 711);
  EXPECT_EQ(generation.cause, http::TransferCause::connection_refused);
  EXPECT_EQ(generation.status_code, 0);
  EXPECT_EQ(generation.shown, "");
  EXPECT_FALSE(generation.has_short_link());
}

TEST(Generation, MethodNeitherGetNorPostSendsNothing) {
  LoopbackServer service = answering(200, "OK", "x");
  // The method is compared with its case, so "get" is not GET. The server is there to prove that
  // no request arrives, not even one under another method.
  const Generation generation = generate({"get", "$Url$", service.base_url() + "/", ""}, "ab");
  EXPECT_FALSE(generation.sent);
  EXPECT_TRUE(service.requests().empty());
  EXPECT_FALSE(generation.has_short_link());
}

struct LinkCase {
  const char* name;
  int status;
  // The whole reply body. With the URL member and status 200 it gives a link; the same body with
  // status 400 gives none.
  const char* body;
  bool has_link;
};

class ShortLinkVerdict : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ShortLinkVerdict, OnlyA2xxOneWordResultCounts) {
  const LinkCase& c = GetParam();
  // The reason phrase is the same odd word for every case, so the verdict can rest only on the
  // status and the body.
  LoopbackServer service = answering(c.status, "Whatever", c.body);
  EXPECT_EQ(generate(get_request(service), "ab").has_short_link(), c.has_link);
}

INSTANTIATE_TEST_SUITE_P(Generation, ShortLinkVerdict,
                         ::testing::Values(LinkCase{"PlainTextLink", 200, "https://s/1", true},
                                           LinkCase{"KeyedLink", 200, R"({"url":"https://s/1"})", true},
                                           LinkCase{"ErrorStatus", 400, R"({"url":"https://s/1"})", false},
                                           LinkCase{"KeyWithoutMember", 200, R"({"error":"bad url"})", false},
                                           LinkCase{"EmptyReply", 200, "", false},
                                           LinkCase{"SentenceIsNoLink", 200, "Rate limit exceeded", false},
                                           LinkCase{"TrailingNewlineIsNoLink", 200, "https://s/1\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The box shows such a reply as it came; no front end takes it as a link, and the history keeps none.
TEST(Generation, AOneWordAnswerThatIsNoWebAddressIsNoShortLink) {
  // The delimiter j is needed because the text contains a closing parenthesis followed by a quote,
  // which would end a plain raw string early.
  const std::string script = R"j({"shorturl":"javascript:alert(1)"})j";
  const std::string file = R"({"url":"file:///etc/passwd"})";
  const std::string share = R"(\\server\share)";
  const std::string other_scheme = R"({"url":"ftp://s.test/1"})";
  for (const std::string& answer : {script, file, share, other_scheme}) {
    SCOPED_TRACE(answer);
    LoopbackServer service = answering(200, "OK", answer);

    const Generation generation = generate(get_request(service), "http://a/1");

    EXPECT_FALSE(generation.has_short_link());
    // Separates this outcome from an empty or failed reply: the service did answer with one word,
    // but not with an http or https address.
    EXPECT_TRUE(generation.answered_no_web_address());
    EXPECT_FALSE(generation.shown.empty());
    // The history takes its entry from the same generation, so a reply like this must yield no
    // entry at all rather than one with an unusable link.
    EXPECT_FALSE(history_entry("http://a/1", AddressForm::gbk, {"S", "GET", "p"}, generation, 0).has_value());
  }
  LoopbackServer service = answering(200, "OK", "HTTPS://S.test/1");
  EXPECT_TRUE(generate(get_request(service), "http://a/1").has_short_link());
}

// The part that came reads as one word, but it is not the link the service sent.
TEST(Generation, AReplyCutShortIsNoShortLink) {
  LoopbackServer service([](const RecordedRequest&) {
    // Announces 40 bytes, sends the 5 of {"sho and then closes, so the client sees the end of the
    // connection 35 bytes early.
    return ScriptedReply{"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"sho"};
  });

  const Generation generation = generate(get_request(service), "ab");

  // Status and failure code look like a success here. What marks the reply as cut short is
  // incomplete_body together with the cause, so code that judges a link must look at those too.
  EXPECT_EQ(generation.status_code, 200);
  EXPECT_EQ(generation.failure_code, 0);
  EXPECT_EQ(generation.shown, "{\"sho");
  // Stops the test when there is no value, because the next lines read through it.
  ASSERT_TRUE(generation.incomplete_body.has_value());
  EXPECT_EQ(generation.incomplete_body->received, 5u);
  EXPECT_EQ(generation.incomplete_body->announced, 40u);
  EXPECT_EQ(generation.cause, http::TransferCause::connection_closed);
  EXPECT_FALSE(generation.has_short_link());
}

TEST(Generation, GoesThroughTheGivenProxy) {
  LoopbackServer service = answering(200, "OK", "https://s/1");
  testing::LoopbackProxy proxy;
  GenerationOptions options;
  options.proxy = proxy.address();

  const Generation generation = generate(get_request(service), "ab", options);

  EXPECT_EQ(generation.shown, "https://s/1");
  ASSERT_EQ(proxy.requests().size(), 1u);
  // A proxy is given the full address in the request line, not just the path, which is how this
  // shows that the request took that way. The address "ab" ends it as %61%62.
  EXPECT_EQ(proxy.requests()[0].target, service.base_url() + "/s?u=%61%62");
}

TEST(Generation, TimeoutEndsASilentService) {
  LoopbackServer service([](const RecordedRequest&) {
    ScriptedReply silent;
    // Without this the connection would close after the empty reply, and the generation would end
    // on that instead of waiting out its timeout.
    silent.keep_open_after = true;
    return silent;
  });
  GenerationOptions options;
  // The shortest whole second, as the test has to wait for it to pass.
  options.timeout_seconds = 1;

  const Generation generation = generate(get_request(service), "ab", options);

  // A number of its own, apart from 711 for a refused connection.
  EXPECT_EQ(generation.failure_code, 712);
}

}  // namespace
}  // namespace quorvel::core
