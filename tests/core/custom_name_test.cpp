// A short link of the user's choosing: the interface's Alias text carries the
// name; a bad name, or an interface without Alias, sends nothing; a refusal
// in the reply's "errormessage" is the reason, never a link.
#include <gtest/gtest.h>

#include "core/generation.h"
#include "support/loopback_server.h"

namespace quorvel::core {
namespace {

using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

// Plays the service by looking for the name in the request target. The refusals also come with
// status 200, so the errormessage member is all that tells them from a success. A request with no
// name in its target gets the link.
ScriptedReply named_link(const RecordedRequest& request) {
  if (request.target.find("shorturl=taken") != std::string::npos)
    return {testing::http_reply(200, "OK", R"({"errorcode":2,"errormessage":"Short URL taken"})")};
  if (request.target.find("shorturl=x") != std::string::npos)
    return {testing::http_reply(200, "OK", R"({"errorcode":1,"errormessage":"short"})")};
  return {testing::http_reply(200, "OK", R"({"shorturl":"https://s.test/mine"})")};
}

GenerationOptions with_name(std::string_view name) {
  GenerationOptions options;
  options.custom_name = text::Text(name);
  return options;
}

TEST(CustomName, TheAliasTextCarriesTheNameAfterTheData) {
  LoopbackServer service(named_link);
  // The last member is the Alias text. It spells the placeholder $alias$ here and $Alias$ in the
  // tests below, and both spellings are filled in.
  const RequestDescription request{
      "GET", "$Url$", service.base_url() + "/c?u=", "UTF-8", std::nullopt, "&shorturl=$alias$"};
  // The name mixes cases, a hyphen, an underscore and a digit, and goes out as typed, while the
  // address before it is escaped byte by byte.
  const Generation generation = generate(request, "https://example.com/", with_name("my-Link_2"));
  EXPECT_TRUE(generation.has_short_link());
  ASSERT_EQ(service.requests().size(), 1u);
  EXPECT_EQ(service.requests()[0].target,
            "/c?u=%68%74%74%70%73%3A%2F%2F%65%78%61%6D%70%6C%65%2E%63%6F%6D%2F&shorturl=my-Link_2");
}

TEST(CustomName, RefusedBeforeSendingWhenBadOrNotOffered) {
  LoopbackServer service(named_link);
  const RequestDescription with_alias{
      "GET", "$Url$", service.base_url() + "/c?u=", "", std::nullopt, "&shorturl=$Alias$"};
  const RequestDescription without_alias{"GET", "$Url$", service.base_url() + "/c?u=", "", std::nullopt, ""};
  // Bad names by kind: a blank, the query signs & and =, letters outside ASCII, 65 characters
  // where 64 still pass, a path, and a percent escape.
  for (const std::string& bad : {std::string("a b"), std::string("a&b=c"), std::string("名字"),
                                 std::string(65, 'a'), std::string("../x"), std::string("a%20")}) {
    SCOPED_TRACE(bad);
    const Generation generation = generate(with_alias, "https://example.com/", with_name(bad));
    EXPECT_EQ(generation.name_refusal, NameRefusal::bad_name);
    EXPECT_FALSE(generation.sent);
  }
  // The name itself is fine, so the reason can only be that the interface has no Alias text.
  EXPECT_EQ(generate(without_alias, "https://example.com/", with_name("fine")).name_refusal,
            NameRefusal::not_offered);
  // Must stay ahead of the next line, whose 64-letter name is accepted and does reach the service.
  EXPECT_TRUE(service.requests().empty());
  EXPECT_TRUE(generate(with_alias, "https://example.com/", with_name(std::string(64, 'a'))).sent);
  // Without a name, the Alias text stays out of the request.
  generate(with_alias, "https://example.com/");
  EXPECT_EQ(service.requests().back().target.find("shorturl"), std::string::npos);
}

TEST(CustomName, ServiceRefusalIsTheReasonAndNoLink) {
  LoopbackServer service(named_link);
  const RequestDescription request{
      "GET", "$Url$", service.base_url() + "/c?u=", "", std::nullopt, "&shorturl=$Alias$"};
  for (const auto& [name, message] : {std::pair{"taken", "Short URL taken"}, std::pair{"x", "short"}}) {
    SCOPED_TRACE(name);
    // Both names pass the check made before sending, so the refusal seen here comes from the
    // reply.
    const Generation generation = generate(request, "https://example.com/", with_name(name));
    EXPECT_EQ(generation.service_refusal, message);
    EXPECT_FALSE(generation.has_short_link());  // even a one-word refusal is no link
  }
}

TEST(CustomName, AServiceOfTheUsersOwnTakesItThroughItsAliasToo) {
  LoopbackServer service(named_link);
  // The JSON object is split in two: the data text ends without its closing brace, and the Alias
  // text adds the name member and the brace. The body is whole only when the Alias text follows
  // the data.
  RequestDescription request{"POST", R"({"url":"$Url$")", service.base_url() + "/c",
                             "",     OwnRequestParts{},   R"(,"name":"$Alias$"})"};
  request.own->encoding = UrlEncoding::json;
  const Generation generation = generate(request, "https://example.com/", with_name("mine"));
  // named_link looks at the target alone, which is /c here, so it answers with the link whatever
  // the body says.
  EXPECT_TRUE(generation.has_short_link());
  ASSERT_EQ(service.requests().size(), 1u);
  EXPECT_EQ(service.requests()[0].body, R"({"url":"https://example.com/","name":"mine"})");
}

}  // namespace
}  // namespace quorvel::core
