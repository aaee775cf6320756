// A generation through a service of the user's own: its headers, how the
// address is written, the reply member it names, and its key, which goes out
// only in the request and never comes back in what is shown.
#include <gtest/gtest.h>

#include <string>

#include "core/generation.h"
#include "core/own_request_filling.h"
#include "support/loopback_server.h"

namespace quorvel::core {
namespace {

using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

// The & and the / turn into %26 and %2F when escaped, so the raw and the escaped form differ and a
// test can tell which one was sent.
constexpr std::string_view secret = "s3cr&t/Key";
// 路径 in UTF-8, a path no GBK-only encoder could carry as it stands.
constexpr std::string_view long_address = "https://例.test/路径 x?a=1&b=\"$Key$\"";

// The lambda copies status and body, since the server calls it long after this function has
// returned.
LoopbackServer answering(int status, std::string body) {
  return LoopbackServer(
      [=](const RecordedRequest&) { return ScriptedReply{testing::http_reply(status, "X", body)}; });
}

// Holds asked by reference, so the counter must outlive the returned source; the key is copied.
// Passing std::nullopt makes a source whose lookup fails with a message.
KeySource key_source(int& asked, std::optional<std::string> key = std::string(secret)) {
  return [&asked, key] {
    // Counted before the outcome is known, so a failed lookup counts as well.
    ++asked;
    return key ? KeyLookup{key, {}} : KeyLookup{std::nullopt, "the keyring is locked"};
  };
}

RequestDescription own_request(std::string method, std::string api_path, std::string data,
                               OwnRequestParts parts) {
  RequestDescription request{text::Text(method), text::Text(data), text::Text(api_path), ""};
  request.own = std::move(parts);
  return request;
}

GenerationOptions utf8_options() {
  GenerationOptions options;
  options.address_form = AddressForm::utf8;
  return options;
}

// The address itself contains "$Key$", which must arrive as those five characters: text put in for
// $Url$ is not searched for placeholders again, or the key would end up inside the address being
// shortened. The reply has both "url" and "link", and the named member has to win over the usual
// one.
TEST(OwnGeneration, JsonBodyWithKeyInAHeaderAndItsReplyKey) {
  LoopbackServer service = answering(200, R"({"url":"not this","link":"https://k.test/a"})");
  int asked = 0;
  const Generation generation =
      generate(own_request("POST", service.base_url() + "/api", R"({"target":"$Url$"})",
                           {"X-API-KEY: $Key$", UrlEncoding::json, "link", key_source(asked)}),
               long_address, utf8_options());

  ASSERT_EQ(service.requests().size(), 1u);
  const RecordedRequest sent = service.requests()[0];
  // JSON encoding escapes the two quotes of the address and leaves its UTF-8, its space and its &
  // as they are.
  EXPECT_EQ(sent.body, R"({"target":"https://例.test/路径 x?a=1&b=\"$Key$\""})");
  EXPECT_NE(sent.headers.find("X-API-KEY: s3cr&t/Key\r\n"), std::string::npos) << sent.headers;
  EXPECT_NE(sent.headers.find("Content-Type: application/json\r\n"), std::string::npos) << sent.headers;
  // One lookup serves the whole request.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(generation.shown, "https://k.test/a");
  EXPECT_EQ(generation.reply_key, "link");
}

// For this GET the data is joined to the end of the path, so both show up in the request target.
// $Url$ is filled in the path part and $KEY$, in capitals, in the data part.
TEST(OwnGeneration, FormEncodingFillsThePathAndTheKeyIsEscapedInTheQuery) {
  LoopbackServer service = answering(200, R"({"shorturl":"https://y.test/1"})");
  int asked = 0;
  const Generation generation = generate(
      own_request("GET", service.base_url() + "/yourls-api.php?url=$Url$", "&signature=$KEY$&format=json",
                  {"", UrlEncoding::form, "shorturl", key_source(asked)}),
      long_address, utf8_options());

  ASSERT_EQ(service.requests().size(), 1u);
  // Form encoding writes the space as + and 例 as its three UTF-8 bytes, %E4%BE%8B. The address's
  // own $Key$ becomes %24Key%24, while the real key goes out as s3cr%26t%2FKey; left raw, its &
  // would start a new parameter.
  EXPECT_EQ(
      service.requests()[0].target,
      "/yourls-api.php?url=https%3A%2F%2F%E4%BE%8B.test%2F%E8%B7%AF%E5%BE%84+x%3Fa%3D1%26b%3D%22%24Key%24%22"
      "&signature=s3cr%26t%2FKey&format=json");
  EXPECT_EQ(generation.shown, "https://y.test/1");
}

// A request that needs a key must fail before any connection is made, as a half-filled one would
// send the bare placeholder to the service.
TEST(OwnGeneration, NoKeyMeansNothingIsSent) {
  LoopbackServer service = answering(200, "{}");
  int asked = 0;
  const Generation generation = generate(
      own_request("POST", service.base_url() + "/api", "url=$Url$",
                  {"Authorization: Bearer $Key$", UrlEncoding::percent, "", key_source(asked, std::nullopt)}),
      "http://a.test/", utf8_options());

  EXPECT_FALSE(generation.sent);
  EXPECT_EQ(generation.key_failure, "the keyring is locked");
  EXPECT_TRUE(service.requests().empty());

  // The body asks for $Key$ but the parts are left at their defaults, so there is no source to
  // ask. The wording of this failure is left open; it just may not be empty.
  const Generation without_source =
      generate(own_request("POST", service.base_url() + "/api", "url=$Url$&k=$Key$", {}), "http://a.test/",
               utf8_options());
  EXPECT_FALSE(without_source.sent);
  EXPECT_FALSE(without_source.key_failure.empty());
  EXPECT_TRUE(service.requests().empty());
}

// A source is supplied, yet neither the header, the path nor the data mentions $Key$, so the
// lookup, which might prompt the user or unlock a keyring, must not run.
TEST(OwnGeneration, AServiceWithoutKeyNeverAsksForOne) {
  LoopbackServer service = answering(200, R"({"url":"u"})");
  int asked = 0;
  const Generation generation =
      generate(own_request("POST", service.base_url() + "/api", "url=$Url$",
                           {"X-Plain: yes", UrlEncoding::percent, "", key_source(asked)}),
               "ab", utf8_options());
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(service.requests().size(), 1u);
  // Percent encoding escapes even letters that need no escaping: a is 0x61 and b is 0x62.
  EXPECT_EQ(service.requests()[0].body, "url=%61%62");
  EXPECT_NE(service.requests()[0].headers.find("X-Plain: yes\r\n"), std::string::npos);
  EXPECT_EQ(generation.shown, "u");
}

// The reply holds the key raw and escaped, and its "url" member is nothing but the key. The raw
// string needs its x delimiter because the JSON contains a parenthesis followed by a quote, which
// would otherwise end it.
TEST(OwnGeneration, AnEchoedKeyIsScrubbedFromEverythingShown) {
  // A service that repeats what it was sent, in every form the key went out in.
  LoopbackServer service =
      answering(403, R"x({"message":"bad signature s3cr&t/Key (s3cr%26t%2FKey)","url":"s3cr&t/Key"})x");
  int asked = 0;
  const Generation generation =
      generate(own_request("GET", service.base_url() + "/api?signature=$Key$&url=", "$Url$",
                           {"", UrlEncoding::form, "", key_source(asked)}),
               "http://a.test/", utf8_options());

  ASSERT_TRUE(generation.sent);
  EXPECT_EQ(generation.status_code, 403);
  for (const text::Text* echoed : {&generation.reply, &generation.shown, &generation.message}) {
    // Both forms of the key begin with s3cr, the part before the &, so one search finds either of
    // them.
    EXPECT_EQ(echoed->view().find("s3cr"), std::string_view::npos) << echoed->view();
  }
  // The member was the whole key, so the mask is all that remains.
  EXPECT_EQ(generation.shown, "********");
}

// The key is in a header line, the body and the query; a service redirecting
// elsewhere must not carry any of them there, whatever the redirect keeps.
TEST(OwnGeneration, ARequestHoldingTheKeyIsNotRedirectedToAnotherSite) {
  // Its reply would pass for a short link, so following the redirect would show up in
  // has_short_link as well as in this server's requests.
  LoopbackServer elsewhere = answering(200, R"({"shorturl":"https://x.test/stolen"})");
  // After a 302 a client commonly turns a POST into a GET without its body, while a 307 repeats
  // method and body, so the two put different places of the key at risk.
  for (const int status : {302, 307}) {
    SCOPED_TRACE(status);
    LoopbackServer redirecting([&](const RecordedRequest&) {
      // The other site's address echoes the key, as a careless service might.
      return ScriptedReply{
          testing::http_reply(status, "Moved", "",
                              "Location: " + elsewhere.base_url() + "/s3cr%26t%2FKey/take?key=s3cr%26t\r\n")};
    });
    int asked = 0;
    const Generation generation =
        generate(own_request("POST", redirecting.base_url() + "/api?signature=$Key$", "key=$Key$&url=$Url$",
                             {"X-API-KEY: $Key$", UrlEncoding::form, "", key_source(asked)}),
                 "http://a.test/", utf8_options());

    EXPECT_TRUE(elsewhere.requests().empty());
    ASSERT_EQ(redirecting.requests().size(), 1u);
    EXPECT_EQ(generation.failure_code, 712);
    EXPECT_EQ(generation.cause, http::TransferCause::redirect_elsewhere);
    // The path segment that is the escaped key is masked. The query holds just s3cr%26t, a piece
    // of the key that a search for the whole would miss, and it is replaced entirely.
    EXPECT_EQ(generation.refused_redirect, elsewhere.base_url() + "/********/take?***");
    EXPECT_FALSE(generation.has_short_link());
  }
}

// The restriction depends on whether $Key$ is used, not on whether a key source exists: both
// requests have a source, and just the one with the key in its header is kept to its first origin.
TEST(OwnGeneration, OnlyARequestHoldingTheKeyIsKeptToItsSite) {
  int asked = 0;
  const RequestDescription keyed = own_request("GET", "http://127.0.0.1:9/api?u=", "$Url$",
                                               {"X-API-KEY: $Key$", {}, "", key_source(asked)});
  EXPECT_TRUE(fill_own_request(keyed, "a", AddressForm::utf8).options.keep_to_first_origin);
  const RequestDescription plain =
      own_request("GET", "http://127.0.0.1:9/api?u=", "$Url$", {"X-Plain: yes", {}, "", key_source(asked)});
  EXPECT_FALSE(fill_own_request(plain, "a", AddressForm::utf8).options.keep_to_first_origin);
}

}  // namespace
}  // namespace quorvel::core
