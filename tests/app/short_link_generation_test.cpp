/*
 * Runs the generation of a short link against loopback servers and an in-memory window, from the
 * selected interface row and the long address to the text in the result box. window_with fills the
 * window, click reads its input and generates, and the tests then look at the requests the service
 * recorded or at the result box. That box starts as "before", which tells an untouched box from an
 * emptied one. The last test nests one click inside another through the thread's event pump.
 */
#include "app/short_link_generation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/scripted_replies.h"
#include "catalogue/interface_columns.h"
#include "http/event_pump.h"
#include "http/http_request.h"
#include "support/fake_window_controls.h"
#include "support/loopback_server.h"
#include "support/shortening_service.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;
using testing::FakeWindowControls;
using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;
using testing::ShorteningService;

namespace column = catalogue::interface_column;

// A window with one selected interface row and a long address.
FakeWindowControls window_with(std::string method, std::string api_path, std::string data_template,
                               std::string long_address) {
  FakeWindowControls window;
  window.add_row(
      {{column::method, method}, {column::api_path, api_path}, {column::data_template, data_template}});
  window.selected = 0;
  window.texts[std::string(control::long_address)] = long_address;
  window.texts[std::string(control::short_link)] = "before";
  return window;
}

// One click: the window read once, then the generation of what was read.
core::Generation click(FakeWindowControls& window) {
  // The input is complete before generate_short_link starts, so a selection changed while the
  // request waits does not alter this generation.
  return generate_short_link(window, read_generation_input(window));
}

struct RequestCase {
  const char* name;
  const char* method;
  const char* path;
  const char* data_template;
  const char* long_address;  // GBK
  const char* sent_method;
  const char* sent_target;
  const char* sent_body;
};

class RequestBuilding : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestBuilding, SendsTheFilledTemplate) {
  const RequestCase& c = GetParam();
  ShorteningService service;
  FakeWindowControls window = window_with(c.method, service.address(c.path), c.data_template, c.long_address);

  click(window);

  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, c.sent_method);
  EXPECT_EQ(requests[0].target, c.sent_target);
  EXPECT_EQ(requests[0].body, c.sent_body);
}

// Each byte of the address is percent-encoded, letters too: "ab" becomes %61%62 and the GBK bytes
// D6 D0 become %D6%D0. With POST the filled template is the body; with GET it is appended to the
// path, so "/api?url=" and "a/b" give "/api?url=%61%2F%62" and an empty body. The placeholder
// matches in any letter case and each occurrence is replaced.
INSTANTIATE_TEST_SUITE_P(
    Generation, RequestBuilding,
    ::testing::Values(RequestCase{"PostCarriesEveryByteEncoded", "POST", "/shorten", "url=$Url$", "ab",
                                  "POST", "/shorten", "url=%61%62"},
                      RequestCase{"GetAppendsTemplateToPath", "GET", "/api?url=", "$Url$", "a/b", "GET",
                                  "/api?url=%61%2F%62", ""},
                      RequestCase{"GbkCharacterIsEncodedByteByByte", "GET", "/api?u=", "$Url$", "\xD6\xD0",
                                  "GET", "/api?u=%D6%D0", ""},
                      RequestCase{"PlaceholderInAnyCaseAndTwice", "POST", "/s", "a=$URL$&b=$url$", "ab",
                                  "POST", "/s", "a=%61%62&b=%61%62"},
                      RequestCase{"EmptyAddressIsStillSent", "POST", "/s", "url=$Url$", "", "POST", "/s",
                                  "url="},
                      RequestCase{"TemplateWithoutPlaceholderIsSentUnchanged", "POST", "/s", "fixed=1", "ab",
                                  "POST", "/s", "fixed=1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MethodCase {
  const char* name;
  const char* method;
};

class UnknownMethod : public ::testing::TestWithParam<MethodCase> {};

// Methods are compared with their letter case, so "post" and "Get" count as unknown. Nothing is
// sent then, and the old result stays instead of being emptied as after a failed request.
TEST_P(UnknownMethod, SendsNothingAndKeepsTheResult) {
  ShorteningService service;
  FakeWindowControls window = window_with(GetParam().method, service.address("/s"), "url=$Url$", "ab");

  click(window);

  EXPECT_TRUE(service.requests().empty());
  EXPECT_EQ(window.text(control::short_link), "before");
}

INSTANTIATE_TEST_SUITE_P(Generation, UnknownMethod,
                         ::testing::Values(MethodCase{"LowerCasePost", "post"},
                                           MethodCase{"MixedCaseGet", "Get"}, MethodCase{"Empty", ""},
                                           MethodCase{"Put", "PUT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Generation, NoSelectedRowChangesNothing) {
  ShorteningService service;
  FakeWindowControls window = window_with("POST", service.address("/s"), "url=$Url$", "ab");
  window.selected = -1;

  click(window);

  EXPECT_TRUE(service.requests().empty());
  // writes counts the writes themselves, so putting the same text back would be noticed as well.
  EXPECT_EQ(window.writes, 0);
}

// The reply is a std::string because one case contains a zero byte, which would cut a C string
// short.
struct ReplyCase {
  const char* name;
  std::string reply;
  std::string shown;
};

class ReplyReading : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyReading, ShowsTheMemberOfTheFirstKeyFound) {
  const ReplyCase& c = GetParam();
  ShorteningService service(c.reply);
  FakeWindowControls window = window_with("POST", service.address("/s"), "url=$Url$", "ab");

  click(window);

  EXPECT_EQ(window.text(control::short_link), c.shown);
}

// Without a key in its text, a reply is shown as it is ("ERROR"). With a key that is no member of
// the outermost object, as in {"data":{"url":"U"}}, the box is emptied. If several keys are
// present, their fixed order decides, not their place: list comes first in
// {"list":"L","Parameter":"P"}, yet P is shown. The 100,000 nested brackets must also end in an
// empty box and not exhaust the stack.
INSTANTIATE_TEST_SUITE_P(
    Generation, ReplyReading,
    ::testing::Values(ReplyCase{"TinyurlBeforeShortUrl", R"({"tinyurl":"T","shortUrl":"S"})", "T"},
                      ReplyCase{"ParameterBeforeEverything", R"({"list":"L","Parameter":"P"})", "P"},
                      ReplyCase{"UrlShortBeforeUrl", R"({"url_short":"U"})", "U"},
                      ReplyCase{"ShortUrlFoundInAnyCase", R"({"shorturl":"s"})", "s"},
                      ReplyCase{"ListIsTheLastKey", R"({"list":"L"})", "L"},
                      ReplyCase{"ParameterInSmallLettersIsNoKey", R"({"parameter":"P"})",
                                R"({"parameter":"P"})"},
                      ReplyCase{"KeyOnlyInANestedObjectEmptiesTheBox", R"({"data":{"url":"U"}})", ""},
                      ReplyCase{"KeyOnlyInAValueEmptiesTheBox", R"({"msg":"bad url"})", ""},
                      ReplyCase{"NumberMemberShowsItsDigits", R"({"url":42})", "42"},
                      ReplyCase{"TextWithoutKeyIsShownUnchanged", "ERROR", "ERROR"},
                      ReplyCase{"NonJsonWithKeyEmptiesTheBox", "<html>bad url</html>", ""},
                      ReplyCase{"ZeroByteEndsTheReply", std::string("no\0url", 6), "no"},
                      ReplyCase{"DeepNestingEmptiesTheBox",
                                std::string(100000, '[') + "\"url\"" + std::string(100000, ']'), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Generation, FailedRequestEmptiesTheBox) {
  // Nothing listens on the port once the server is gone.
  std::string address;
  { address = ShorteningService().address("/s"); }
  FakeWindowControls window = window_with("POST", address, "url=$Url$", "ab");

  click(window);

  EXPECT_EQ(window.text(control::short_link), "");
}

TEST(Generation, AddressThatIsNoWebAddressEmptiesTheBox) {
  // These are refused for their scheme or for having none. Unlike an unknown method, this empties
  // the box.
  for (const char* path : {"file:///etc/hostname", "ftp://127.0.0.1/", "127.0.0.1:1/s", ""}) {
    FakeWindowControls window = window_with("GET", path, "$Url$", "ab");
    click(window);
    EXPECT_EQ(window.text(control::short_link), "") << path;
  }
}

// The largest reply a generation accepts is shown whole; a larger one is refused
// (the request fails) and empties the box.
TEST(Generation, HugeReplyWithoutKeyIsShownWholeUpToTheSizeLimit) {
  // Both sides of the limit: exactly the maximum passes, one byte more does not. A run of x holds
  // no key, so the accepted reply is shown unchanged.
  for (const std::size_t size : {http::generation_max_body_size, http::generation_max_body_size + 1}) {
    const std::string reply(size, 'x');
    ShorteningService service(reply);
    FakeWindowControls window = window_with("POST", service.address("/s"), "url=$Url$", "ab");

    click(window);

    EXPECT_EQ(window.text(control::short_link).size(), size <= http::generation_max_body_size ? size : 0u);
  }
}

// A second click while a request waits runs a whole generation inside the
// first one's wait; the first ends last, so its link is what the box keeps.
TEST(Generation, ASecondClickWhileARequestWaitsIsOverwrittenByTheFirst) {
  using namespace std::chrono_literals;
  LoopbackServer slow([](const RecordedRequest&) {
    ScriptedReply reply = testing::ok_reply(R"({"shorturl":"outer"})");
    // The delay keeps the outer request waiting, so that the event pump gets to run the second
    // click.
    reply.delay_before = 300ms;
    return reply;
  });
  ShorteningService fast(R"({"shorturl":"inner"})");
  testing::CallLog log;
  FakeWindowControls window(log);
  window.add_row({{column::method, "GET"},
                  {column::api_path, slow.base_url() + "/o?u="},
                  {column::data_template, "$Url$"}});
  window.add_row(
      {{column::method, "GET"}, {column::api_path, fast.address("/i?u=")}, {column::data_template, "$Url$"}});
  window.selected = 0;
  window.texts[std::string(control::long_address)] = "ab";

  core::Generation inner;
  bool clicked = false;
  http::set_thread_event_pump([&] {
    // The pump can run many times, also inside the inner request's own wait. exchange lets only
    // the first call through, so there is one nested click and no endless recursion.
    if (std::exchange(clicked, true)) return;
    window.selected = 1;
    inner = click(window);
  });
  const core::Generation outer = click(window);
  // The pump refers to local variables of this test, so it is removed before they go out of scope.
  http::set_thread_event_pump({});

  EXPECT_EQ(inner.shown, "inner");
  EXPECT_EQ(outer.shown, "outer");
  const std::string box_write = "write " + std::string(control::short_link) + " ";
  // The log gives the order, which the final text cannot: inner was written first and then
  // replaced.
  EXPECT_EQ(log.entries_starting_with({"write"}),
            (std::vector<std::string>{box_write + "inner", box_write + "outer"}));
  EXPECT_EQ(window.text(control::short_link), "outer");
}

}  // namespace
}  // namespace quorvel::app
