// quorvel-cli's link checks, expand and check, against loopback services
// whose short links redirect.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_process.h"
#include "cli/redirecting_service.h"
#include "support/loopback_catalogue.h"
#include "support/loopback_proxy.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quorvel::cli::testing {
namespace {

using quorvel::testing::http_reply;
using quorvel::testing::LoopbackCatalogue;
using quorvel::testing::LoopbackProxy;
using quorvel::testing::LoopbackServer;
using quorvel::testing::RecordedRequest;
using quorvel::testing::ScriptedReply;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class CliLinks : public ::testing::Test {
 protected:
  // Puts --catalogue before the caller's arguments and sets check_links, which stops run_cli from
  // passing --no-verify. Without that the shorten tests here would see no check at all.
  CliResult cli(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
    arguments.insert(arguments.begin(), {"--catalogue", catalogue.base_address()});
    return run_cli({.arguments = arguments, .environment = std::move(environment), .check_links = true});
  }

  // Tells the checks apart from the requests that make links: only targets beginning with /go?
  // count, so a request to /s?u= leaves the result as it is.
  std::size_t requests_to_links() const {
    std::size_t count = 0;
    for (const auto& request : service.requests()) count += request.target.starts_with("/go?") ? 1 : 0;
    return count;
  }

  // Must stay declared before the catalogue. Members are built in declaration order, and the
  // catalogue's initialiser already calls service.address().
  RedirectingService service;
  // The order is part of the tests: check numbers these entries 1 to 4, and the shorten runs name
  // no service, so they use the first one.
  LoopbackCatalogue catalogue{{
      {"Good", "GET", "$Url$", service.address("/s?u="), ""},
      {"Ads", "GET", "$Url$", service.address("/ads?u="), ""},
      {"Pages", "GET", "$Url$", service.address("/page?u="), ""},
      {"Down", "GET", "$Url$", service.address("/down?u="), ""},
  }};
};

// Covers the three outcomes of a check in one run. The same XDG_DATA_HOME goes to the later
// history run, which could not read the kept links from another folder.
TEST_F(CliLinks, ShortenChecksEachNewLinkAndSaysWhereItLeads) {
  quorvel::testing::TempFolder data;
  const std::vector<std::string> environment{"XDG_DATA_HOME=" + data.path().string()};
  const CliResult result =
      cli({"shorten", "https://example.com/a", "https://example.com/elsewhere", "https://example.com/page"},
          environment);

  // A link that leads elsewhere is still printed, but the run counts it as a failure.
  EXPECT_EQ(result.exit_status, 1) << result.err;
  ASSERT_EQ(result.out_lines().size(), 3u);
  const std::vector<std::string> errors = result.err_lines();
  // Asserted, not expected, because the lines below index the vector and a shorter one would be
  // read past its end.
  ASSERT_EQ(errors.size(), 3u) << result.err;
  EXPECT_THAT(errors[0], HasSubstr("leads to the address"));
  EXPECT_THAT(errors[1], HasSubstr("leads elsewhere: 'https://ads.example/'"));
  EXPECT_THAT(errors[2], HasSubstr("cannot tell: the service answers a page, not a redirect (200)"));
  // One check for each of the three links; the request that made a link has another path and is
  // not counted.
  EXPECT_EQ(requests_to_links(), 3u);

  // The history keeps each link with what its check found, newest first.
  std::vector<std::string> kept;
  // out_lines() returns its vector by value, so the loop keeps that vector alive and does not
  // depend on the temporary CliResult.
  for (const std::string& line : cli({"history", "--json"}, environment).out_lines())
    kept.push_back(nlohmann::json::parse(line)["verification"]);
  // The addresses went in as /a, /elsewhere, /page, which gave matches, leads_elsewhere,
  // cannot_tell; newest first turns that round.
  EXPECT_THAT(kept, ElementsAre("cannot_tell", "leads_elsewhere", "matches"));
}

TEST_F(CliLinks, ShortenJsonCarriesTheCheck) {
  const CliResult result = cli({"shorten", "--json", "https://example.com/a", "https://example.com/page"});
  ASSERT_EQ(result.out_lines().size(), 2u);
  const auto matches = nlohmann::json::parse(result.out_lines()[0]);
  EXPECT_EQ(matches["check"]["outcome"], "matches");
  EXPECT_EQ(matches["check"]["target"], "https://example.com/a");
  const auto page = nlohmann::json::parse(result.out_lines()[1]);
  EXPECT_EQ(page["check"]["outcome"], "cannot_tell");
  // The key must be present and hold null. The parsed object is const, and the const operator[] of
  // nlohmann::json does not add a missing key.
  EXPECT_EQ(page["check"]["target"], nullptr);
  EXPECT_THAT(page["check"]["reason"].get<std::string>(), HasSubstr("(200)"));
  // A check that cannot tell does not fail the run, whereas a link known to lead elsewhere gives
  // status 1 in the test above.
  EXPECT_EQ(result.exit_status, 0);
}

// Uses the address whose check would fail: with the check on, it gives status 1 and a message.
// Status 0, an empty standard error and no /go? request together show that no check ran.
TEST_F(CliLinks, FlagAndSettingTurnTheCheckOff) {
  quorvel::testing::TempFolder config;
  // The settings file is looked for at quorvel/quorvel.conf below XDG_CONFIG_HOME, so the folder
  // handed to the run is the parent of quorvel.
  quorvel::testing::write_file(config.path() / "quorvel" / "quorvel.conf", "verify=off\n");
  const CliResult by_setting =
      cli({"shorten", "https://example.com/elsewhere"}, {"XDG_CONFIG_HOME=" + config.path().string()});
  const CliResult by_flag = cli({"shorten", "--no-verify", "https://example.com/elsewhere"});
  for (const CliResult* result : {&by_setting, &by_flag}) {
    EXPECT_EQ(result->exit_status, 0) << result->err;
    EXPECT_EQ(result->err, "");
  }
  EXPECT_EQ(requests_to_links(), 0u);
}

TEST_F(CliLinks, ExpandPrintsEveryHop) {
  const CliResult result = cli({"expand", service.address("/hop/2")});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // Fields are parted by tabs: hop number, status, quoted address and, for a redirect, its
  // Location. Location is shown as the service sent it, '/hop/1', while the next line has the same
  // address made absolute. /hop/2 thus takes three lines, ending at /hop/0 with 200.
  EXPECT_THAT(result.out_lines(), ElementsAre(AllOf(StartsWith("1\t302\t"), HasSubstr("Location: '/hop/1'")),
                                              StartsWith("2\t302\t'" + service.address("/hop/1") + "'"),
                                              StartsWith("3\t200\t'" + service.address("/hop/0") + "'")));
}

// One chain that does not reach an answer. The arguments follow the word expand, so a case can put
// options before its address.
struct ExpandCase {
  const char* what;
  std::vector<std::string> arguments;
  // Lines expected on standard output; the hop at which the chain ended is counted too.
  std::size_t hops;
  const char* error;
};

TEST_F(CliLinks, ExpandStopsWhereItMust) {
  // With --hops 2, /hop/5 and /hop/4 are requested and printed, and the run stops although /hop/3
  // is known by then. A request that fails outright still gives its one line, as the case without
  // a server shows.
  const ExpandCase cases[] = {
      {"loop", {service.address("/loop")}, 1, "redirect loop"},
      {"javascript: printed, not fetched", {service.address("/script")}, 1, "not http or https"},
      {"too many hops", {"--hops", "2", service.address("/hop/5")}, 2, "still redirecting"},
      {"no server", {"http://127.0.0.1:1/x"}, 1, "request failed"},
  };
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments{"expand"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CliResult result = cli(arguments);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out_lines().size(), c.hops) << result.out;
    EXPECT_THAT(result.err, HasSubstr(c.error));
  }
  // The table only counts lines for this address; this run makes sure that the target which is not
  // fetched is still shown to the user.
  const CliResult script = cli({"expand", service.address("/script")});
  EXPECT_THAT(script.out, HasSubstr("Location: 'javascript:alert(1)'"));
}

// Stand-ins whose hop fails, each in its own way, by path.
ScriptedReply failing_hop(const RecordedRequest& request) {
  using namespace std::literals;
  // The s suffix builds a std::string from the literal's full length. Taken as a plain character
  // pointer, the reply would end at the \0 and the case would test something else.
  if (request.target == "/zero-byte")
    return {"HTTP/1.1 302 Found\r\nLocation: /a\0b\r\nContent-Length: 0\r\n\r\n"s};
  if (request.target == "/reset") return {.bytes = "", .reset_at_end = true};
  // The reply is due after 3 seconds, and the test runs with --timeout 1, so the client gives up
  // first and "late" must not appear.
  if (request.target == "/silent") return {.bytes = http_reply(200, "OK", "late"), .delay_before = 3000ms};
  return {""};  // closed at once
}

struct FailedHopCase {
  const char* what;
  const char* path;
  // The complete text between the hop number and the address, since the test compares whole lines.
  const char* says;
};

// Each failure is worded for what it is; only a hop that really waited out its time says so.
TEST(CliExpand, AFailedHopSaysWhatWentWrong) {
  LoopbackServer server(failing_hop);
  const FailedHopCase cases[] = {
      {"a zero byte in the redirect's Location", "/zero-byte",
       "712 the service gave no usable answer: a header of the server's reply holds a zero byte (NUL)"},
      {"closed at once", "/closed",
       "712 the service gave no usable answer: the server closed the connection without replying"},
      {"reset at once", "/reset", "712 the service gave no usable answer: the connection was reset"},
      {"silent past the time-out", "/silent",
       "712 the service did not answer in time: the connection timed out"},
  };
  for (const FailedHopCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string link = server.base_url() + c.path;
    // The one-second limit matters to /silent alone; the other paths fail by themselves and must
    // not be worded as a time-out.
    const CliResult result = run_cli({.arguments = {"--timeout", "1", "expand", link}});
    EXPECT_EQ(result.exit_status, 1);
    // A failed hop has its error where an answered one has its status: 1, a tab, the 712 text, a
    // tab, the quoted link. ElementsAre also proves that no second line follows.
    EXPECT_THAT(result.out_lines(), ElementsAre("1\t" + std::string(c.says) + "\t'" + link + "'"));
    EXPECT_THAT(result.err, HasSubstr("request failed"));
  }
  // The same failure through --json, here given before the command. The text sits in the error
  // field of the hop, without the number and address around it.
  const CliResult json = run_cli({.arguments = {"--json", "expand", server.base_url() + "/closed"}});
  ASSERT_EQ(json.out_lines().size(), 1u) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out_lines()[0])["hops"][0]["error"],
            "712 the service gave no usable answer: the server closed the connection without replying");
}

// A new link's check says why its short link gave no answer.
TEST(CliLinkCheck, SaysWhyTheShortLinkGaveNoAnswer) {
  RedirectingService service;
  LoopbackCatalogue catalogue{{{"Closing", "GET", "$Url$", service.address("/closing?u="), ""}}};
  const CliResult result =
      run_cli({.arguments = {"--catalogue", catalogue.base_address(), "shorten", "https://example.com/a"},
               .check_links = true});
  // The check reports a failed hop in the same words as expand does for a connection closed at
  // once, with "cannot tell" in front.
  EXPECT_THAT(result.err, HasSubstr("cannot tell: 712 the service gave no usable answer: the server closed "
                                    "the connection without replying"));
}

// A redirect's Location is its answer, whatever the size of the page it comes with.
TEST(CliExpand, ALargeRedirectIsAnsweredByItsLocation) {
  // The redirect announces 104857600 bytes but sends the five of "moved", so a client that
  // insisted on the whole body could not get it. Reaching /end shows that the headers settled the
  // hop.
  LoopbackServer server([](const RecordedRequest& request) {
    if (request.target == "/large")
      return ScriptedReply{
          "HTTP/1.1 301 Moved\r\nLocation: /end\r\nContent-Length: 104857600\r\n\r\nmoved", {}, {}, true};
    return ScriptedReply{http_reply(200, "OK", "end")};
  });
  const CliResult result = run_cli({.arguments = {"expand", server.base_url() + "/large"}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_THAT(result.out_lines(),
              ElementsAre(StartsWith("1\t301\t'" + server.base_url() + "/large'\tLocation: '/end'"),
                          StartsWith("2\t200\t'" + server.base_url() + "/end'")));
}

// The host of a link with non-ASCII letters goes to the proxy in its xn-- form.
TEST(CliExpand, AnInternationalHostReachesTheProxy) {
  LoopbackProxy proxy;
  const CliResult result =
      run_cli({.arguments = {"--proxy", proxy.address(), "expand", "http://bücher.example/"}});
  ASSERT_EQ(proxy.requests().size(), 1u) << result.out << result.err;
  // A plain http request to a proxy carries the absolute address, so the recorded target shows the
  // host as sent. There ü has become part of xn--bcher-kva, while the printed line below keeps the
  // address as it was typed.
  EXPECT_EQ(proxy.requests()[0].target, "http://xn--bcher-kva.example/");
  // The stand-in refuses to go beyond 127.0.0.1: its refusal is the answer.
  EXPECT_THAT(result.out, StartsWith("1\t403\t'http://bücher.example/'"));
}

// Each link gets its own object on its own line, in the order given. The first chain ends well,
// yet the loop in the second makes the whole run status 1.
TEST_F(CliLinks, ExpandJsonGivesOneObjectPerLink) {
  const CliResult result = cli({"expand", "--json", service.address("/hop/1"), service.address("/loop")});
  ASSERT_EQ(result.out_lines().size(), 2u) << result.err;
  const auto chain = nlohmann::json::parse(result.out_lines()[0]);
  EXPECT_EQ(chain["end"], "answer");
  EXPECT_EQ(chain["final"], service.address("/hop/0"));
  ASSERT_EQ(chain["hops"].size(), 2u);
  EXPECT_EQ(chain["hops"][0]["status"], 302);
  // Here next is the absolute address, ready to be requested, unlike the Location in the plain
  // output, which is printed as received.
  EXPECT_EQ(chain["hops"][0]["next"], service.address("/hop/0"));
  EXPECT_EQ(nlohmann::json::parse(result.out_lines()[1])["end"], "loop");
  EXPECT_EQ(result.exit_status, 1);
}

// One service out of four matches, so the run is status 1; the lines still cover the others, a
// failing one included.
TEST_F(CliLinks, CheckReportsEachService) {
  const CliResult result = cli({"check"});
  EXPECT_EQ(result.exit_status, 1);
  const std::vector<std::string> lines = result.out_lines();
  ASSERT_EQ(lines.size(), 4u) << result.err;
  EXPECT_THAT(lines[0], AllOf(StartsWith("1\tGood\tworks and matches\t"), HasSubstr(" s")));
  EXPECT_THAT(lines[1], StartsWith("2\tAds\tworks but leads elsewhere: 'https://ads.example/'\t"));
  EXPECT_THAT(lines[2], StartsWith("3\tPages\tworks but cannot tell: the service answers a page"));
  EXPECT_THAT(lines[3], StartsWith("4\tDown\tfails: "));
  // No --address is given, so check uses one of its own. Letters and dots are encoded as well: e
  // is %65, x is %78 and the dot is %2E.
  EXPECT_THAT(service.requests()[0].target, HasSubstr("%65%78%61%6D%70%6C%65%2E%63%6F%6D"));  // example.com
}

// The lower-case "good" finds the interface named Good, and with the other three left out the
// status is 0. The time taken differs from run to run, so only its type is tested.
TEST_F(CliLinks, CheckOfOneWorkingServiceSucceeds) {
  const CliResult result =
      cli({"check", "--service", "good", "--json", "--address", "https://example.org/x"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  ASSERT_EQ(result.out_lines().size(), 1u);
  const auto record = nlohmann::json::parse(result.out_lines()[0]);
  EXPECT_EQ(record["service"], "Good");
  EXPECT_EQ(record["outcome"], "matches");
  EXPECT_TRUE(record["seconds"].is_number());
}

// A catalogue folder: "Named" takes a custom name, "Plain" does not.
std::string named_catalogue(const RedirectingService& service) {
  const std::filesystem::path folder = scratch_folder("named-catalogue");
  // A piece of JSON shared by both documents. The raw string ends with the quote that opens the
  // path, and the last "\"" closes it again.
  const std::string api = R"("Type":"GET","Data":"$Url$","API Path":")" + service.address("/s?u=") + "\"";
  // The index says Plug/ while the files lie in plug/, and its list ends with a comma. On a
  // case-sensitive file system the tests need a loader that copes with both.
  quorvel::testing::write_file(folder / "PlugList.json", R"(["Plug/named.json","Plug/plain.json",])");
  // The Alias template is what sets this interface apart: $Alias$ gives way to the name, so "mine"
  // is sent as &shorturl=mine.
  quorvel::testing::write_file(folder / "plug" / "named.json",
                               R"({"Name":"Named","API":{)" + api + R"(,"Alias":"&shorturl=$Alias$"}})");
  quorvel::testing::write_file(folder / "plug" / "plain.json", R"({"Name":"Plain","API":{)" + api + "}}");
  return folder.string();
}

struct AliasCase {
  const char* what;
  std::vector<std::string> arguments;
  int exit_status;
  const char* error;  // "" when standard error stays empty
};

TEST(CliAlias, NameReachesTheServiceOrIsRefusedWithAClearReason) {
  RedirectingService service;
  const std::string catalogue = named_catalogue(service);
  // The order counts: the two cases that reach the service are compared by position below, "taken"
  // first and "mine" second.
  const AliasCase cases[] = {
      {"taken", {"--alias", "taken"}, 1, "the service refused: 'Short URL taken'"},
      {"bad name", {"--alias", "two words"}, 1, "1 to 64 of A-Z a-z 0-9 _ -"},
      {"interface without Alias", {"--service", "plain", "--alias", "mine"}, 1, "takes no custom name"},
      {"accepted", {"--alias", "mine"}, 0, ""},
  };
  for (const AliasCase& c : cases) {
    SCOPED_TRACE(c.what);
    // With --no-fallback a folder that fails to load ends the run, so no stored catalogue can take
    // its place and hide the mistake.
    std::vector<std::string> arguments{"shorten", "--no-fallback", "--catalogue", catalogue};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("https://example.com/a");
    const CliResult result = run_cli({.arguments = arguments});
    EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
    if (*c.error) {
      EXPECT_THAT(result.err, HasSubstr(c.error));
    }
  }
  // Only the taken and the accepted names were sent, each after the address.
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_THAT(requests[0].target, ::testing::EndsWith("&shorturl=taken"));
  EXPECT_THAT(requests[1].target, ::testing::EndsWith("&shorturl=mine"));
  // One custom name for two addresses is wrong usage, status 2, as opposed to status 1 for a name
  // that is refused.
  EXPECT_EQ(run_cli({.arguments = {"shorten", "--alias", "x", "https://a/", "https://b/"}}).exit_status, 2);
}

}  // namespace
}  // namespace quorvel::cli::testing
