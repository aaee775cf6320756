// quorvel-cli with services of the user's own: added, listed and used from
// the command line against loopback stand-ins of three self-hosted
// shorteners, their keys in a private Secret Service the test runs in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_process.h"
#include "cli/shortener_stand_ins.h"
#include "support/loopback_catalogue.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quorvel::cli::testing {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::http_reply;
using quorvel::testing::LoopbackCatalogue;
using quorvel::testing::LoopbackServer;
using quorvel::testing::RecordedRequest;
using quorvel::testing::ScriptedReply;
using ::testing::HasSubstr;
using ::testing::Not;

// A path no GBK-only encoder could carry, and characters a query would split at.
constexpr const char* long_address = "https://例子.test/路径/页 面?q=a&b=c+d#frag";
// Made only of letters, digits, '-' and '_', which percent-encoding has no need to change, so a
// plain substring search can find it in a file, a header or a message.
constexpr const char* right_key = "right-Key_42";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty
// text.
std::string file_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every file under the folder, read whole.
std::string all_files(const fs::path& folder) {
  // The texts are joined in whatever order the iterator gives, so the result suits only substring
  // searches. The iterator throws if the folder does not exist, which is why callers pass the
  // temporary folder itself and not one the program may have left uncreated.
  std::string all;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) all += file_text(entry.path());
  return all;
}

// Runs the command line program against a configuration folder and a catalogue of the test's own.
// GoogleTest builds a new fixture for each test, so services added in one are not in the folder of
// the next. Within a test the runs share that folder, which is how a service added by one run is
// found by a later one. The keyring lies outside the fixture and is only checked for here.
class OwnServiceCli : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so without the wrapper's variable
  // no test here goes on to store a key.
  void SetUp() override {
    ASSERT_NE(std::getenv("QUORVEL_PRIVATE_KEYRING"), nullptr) << "run through with_private_keyring";
  }

  // Exit status, output and error text come back in the result and are left for the caller to
  // check; a run that fails does not fail the test by itself.
  CliResult cli(std::vector<std::string> arguments, std::string input = "",
                std::vector<std::string> environment = {}) {
    // Added to whatever the caller passed, so a run with a changed environment still works in the
    // temporary folder and not in the user's own configuration.
    environment.push_back("XDG_CONFIG_HOME=" + config.path().string());
    return run_cli(
        {.arguments = std::move(arguments), .input = std::move(input), .environment = environment});
  }
  CliResult with_catalogue(std::vector<std::string> arguments) {
    // The option goes before the command word: {"list"} becomes --catalogue, the address, list.
    arguments.insert(arguments.begin(), {"--catalogue", catalogue.base_address()});
    return cli(std::move(arguments));
  }
  // The options follow the name, so a caller's list starts at the first option. Input matters when
  // the options include --key-stdin; otherwise it stays empty.
  CliResult add(const std::string& name, std::vector<std::string> options, std::string input = "") {
    options.insert(options.begin(), {"service", "add", name});
    return cli(std::move(options), std::move(input));
  }
  fs::path services_folder() const { return config.path() / "quorvel" / "services"; }

  quorvel::testing::TempFolder config;
  // Two rows, so the first service a test adds is number 3 in the list. Tests below rely on that
  // number and on row index 2.
  LoopbackCatalogue catalogue{{{"Catalogue One", "GET", "$Url$", "http://127.0.0.1:9/s?u=", ""},
                               {"Catalogue Two", "GET", "$Url$", "http://127.0.0.1:9/s?u=", ""}}};
};

class StandIns : public OwnServiceCli, public ::testing::WithParamInterface<StandInKind> {};

// One service goes through its whole life: added, listed, used, given a wrong key and removed. The
// steps build on each other, so those the rest depends on use ASSERT and end the test when they
// fail.
TEST_P(StandIns, AddedFromTheCommandLineShortenWithTheKeyAndRefuseAWrongOne) {
  ShortenerStandIn stand_in(GetParam(), right_key);
  const StandInShape shape = stand_in.shape();

  // The key goes in on standard input with a line end, which is not part of the key.
  const CliResult added = add(shape.name, shape.add_options, std::string(right_key) + "\n");
  ASSERT_EQ(added.exit_status, 0) << added.err;
  EXPECT_THAT(all_files(config.path()), Not(HasSubstr(right_key))) << "the key lives in the keyring only";
  struct stat status {};
  ASSERT_EQ(::stat((services_folder() / (shape.name + ".json")).c_str(), &status), 0);
  // The mask drops the file type bits: a regular file with mode 0100600 leaves 0600, which is read
  // and write for the owner and nothing for others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  const CliResult listed = cli({"service", "list"});
  EXPECT_EQ(listed.exit_status, 0);
  EXPECT_THAT(listed.out, HasSubstr(shape.name + "\t"));
  EXPECT_THAT(listed.out, HasSubstr("\tkey stored"));

  // After the catalogue's two rows, numbered on.
  const CliResult list = with_catalogue({"list"});
  ASSERT_EQ(list.exit_status, 0) << list.err;
  // Fatal because the next line indexes the third row.
  ASSERT_EQ(list.out_lines().size(), 3u);
  EXPECT_THAT(list.out_lines()[2], ::testing::StartsWith("3\t" + shape.name + "\t"));

  const CliResult shortened = with_catalogue({"shorten", "--service", shape.name, long_address});
  EXPECT_EQ(shortened.exit_status, 0) << shortened.err;
  // The comparison is exact: standard output holds the link and its line end with nothing around
  // them, so a script can take it as it is.
  EXPECT_EQ(shortened.out, stand_in.short_link() + "\n");
  // The service got the address once and unaltered, so '&', '+', '#', the space and the non-ASCII
  // characters survived encoding and decoding.
  EXPECT_EQ(stand_in.shortened(), std::vector<std::string>{long_address});

  // Replaces the key of the existing service, so the next run differs from the successful one in
  // its key. It also picks the service by its list number instead of its name.
  ASSERT_EQ(cli({"service", "set-key", shape.name}, "wrong-key\n").exit_status, 0);
  const CliResult refused = with_catalogue({"shorten", "--service", "3", long_address});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_THAT(refused.err, HasSubstr(shape.rejection));
  EXPECT_THAT(refused.err, Not(HasSubstr("wrong-key")));
  // Still the one address from the successful run; the request with the wrong key added none.
  EXPECT_EQ(stand_in.shortened().size(), 1u);

  ASSERT_EQ(cli({"service", "remove", shape.name}).exit_status, 0);
  EXPECT_EQ(cli({"service", "list"}).out, "");
  // Only the catalogue's own two rows are left, so removal took the added service out of the
  // combined list too.
  EXPECT_EQ(with_catalogue({"list"}).out_lines().size(), 2u);
}

// GoogleTest appends the result to the test name, so it must be unique and made of ASCII letters,
// digits or underscores.
std::string stand_in_name(const ::testing::TestParamInfo<StandInKind>& info) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when a kind is added. The last kind breaks out to the return below, which gives the function a
  // value on every path.
  switch (info.param) {
    case StandInKind::yourls:
      return "Yourls";
    case StandInKind::kutt:
      return "Kutt";
    case StandInKind::shlink:
      break;
  }
  return "Shlink";
}

INSTANTIATE_TEST_SUITE_P(OwnServiceCli, StandIns,
                         ::testing::Values(StandInKind::yourls, StandInKind::kutt, StandInKind::shlink),
                         stand_in_name);

// Covers two different failures: a keyring that cannot be reached, and one that can be reached but
// has no key for the service. Both must stop before a request goes out, and their messages must
// differ.
TEST_F(OwnServiceCli, WithoutASecretServiceNothingIsStoredAndNoKeyIsSent) {
  ShortenerStandIn stand_in(StandInKind::kutt, right_key);
  const StandInShape shape = stand_in.shape();
  // The bus address names a socket that does not exist, so connecting fails in the runs given this
  // environment. Runs without it still reach the private keyring.
  const std::vector<std::string> no_bus = {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus", "DISPLAY="};

  std::vector<std::string> arguments = {"service", "add", shape.name};
  arguments.insert(arguments.end(), shape.add_options.begin(), shape.add_options.end());
  const CliResult refused = cli(arguments, std::string(right_key) + "\n", no_bus);
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_THAT(refused.err, HasSubstr("Secret Service"));
  EXPECT_FALSE(fs::exists(services_folder() / "Kutt.json")) << "not kept half added";
  EXPECT_THAT(all_files(config.path()), Not(HasSubstr(right_key)));

  // Added without a key, then used where the keyring cannot be reached.
  arguments.pop_back();  // --key-stdin
  ASSERT_EQ(cli(arguments).exit_status, 0);
  const CliResult unsent = cli(
      {"--catalogue", catalogue.base_address(), "shorten", "--service", "Kutt", long_address}, "", no_bus);
  EXPECT_EQ(unsent.exit_status, 1);
  EXPECT_THAT(unsent.err, HasSubstr("no key for the service, so nothing was sent"));
  EXPECT_THAT(unsent.err, HasSubstr("Secret Service"));
  // Looks at all requests, not just at shortened addresses, so even a refused attempt without a
  // key would show.
  EXPECT_TRUE(stand_in.requests().empty());

  const CliResult no_key = with_catalogue({"shorten", "--service", "Kutt", long_address});
  EXPECT_EQ(no_key.exit_status, 1);
  // Here the keyring answers but holds nothing for this service, so the message names the command
  // that stores a key.
  EXPECT_THAT(no_key.err, HasSubstr("service set-key"));
  EXPECT_TRUE(stand_in.requests().empty());
}

TEST_F(OwnServiceCli, RefusesHostileServicesWithAReason) {
  // A complete and acceptable set of options. Adding "Fine" with it at the end shows that the
  // refusals come from the name or the extra options and not from this base.
  const std::vector<std::string> base = {"--method", "POST",     "--api-path", "http://127.0.0.1:9/api",
                                         "--data",   "url=$Url$"};
  struct Refusal {
    std::string name;
    std::vector<std::string> extra;
    std::string reason;
  };
  // The extra options come after the base, so "Method" passes --method twice, POST and then
  // DELETE, and the refusal shows that the later one is judged. The reason for "Length" repeats
  // the header name in the letter case it was given.
  const std::vector<Refusal> refusals = {
      {"../../escape", {}, "'/' or '..'"},
      {"a/b", {}, "'/' or '..'"},
      {"Host", {"--header", "Host: evil.test"}, "may not set Host"},
      {"Length", {"--header", "content-length: 0"}, "may not set content-length"},
      {"Split", {"--header", "X-A: 1\nX-B: 2"}, "bare CR or LF"},
      {"Method", {"--method", "DELETE"}, "GET or POST"},
      {"Path", {"--api-path", "ftp://127.0.0.1/"}, "http or https"},
      {"Encoding", {"--encoding", "base64"}, "percent, form or json"},
      // A document the reader would refuse as too large is not written.
      {"Huge", {"--header", "X-Big: " + std::string(100'000, 'a')}, "more than the 65536"},
  };
  for (const Refusal& refusal : refusals) {
    std::vector<std::string> options = base;
    options.insert(options.end(), refusal.extra.begin(), refusal.extra.end());
    const CliResult result = add(refusal.name, options);
    EXPECT_EQ(result.exit_status, 1) << refusal.name;
    EXPECT_THAT(result.err, HasSubstr(refusal.reason)) << refusal.name;
  }
  // Must stand before "Fine" is added, since that creates the folder. Its absence shows that the
  // checks come before any directory is made.
  EXPECT_FALSE(fs::exists(services_folder())) << "nothing written";
  EXPECT_FALSE(fs::exists(config.path().parent_path() / "escape.json"));
  EXPECT_EQ(add("Fine", base).exit_status, 0);
  EXPECT_EQ(add("FINE", base).exit_status, 1) << "names are unique in any letter case";
}

// Else the damaged file would block adding the service again.
TEST_F(OwnServiceCli, RemoveTakesADamagedDocumentOfTheName) {
  quorvel::testing::write_file(services_folder() / "Mine.json", "{not json");
  // The document cannot be parsed, so the name has to come from the file name: "mine" matches
  // Mine.json with letter case ignored.
  const CliResult removed = cli({"service", "remove", "mine"});
  EXPECT_EQ(removed.exit_status, 0) << removed.err;
  EXPECT_FALSE(fs::exists(services_folder() / "Mine.json"));
  const CliResult added =
      add("Mine", {"--method", "GET", "--api-path", "http://127.0.0.1:9/s?u=", "--data", "$Url$"});
  EXPECT_EQ(added.exit_status, 0) << added.err;
  // A name with no document is an error, so the success above means that a file was really found.
  EXPECT_EQ(cli({"service", "remove", "Other"}).exit_status, 1);
}

// A service that sends its callers on to another site: the key in the header
// line and in the body stays with the service, and the refusal names the site.
TEST_F(OwnServiceCli, TheKeyNeverFollowsARedirectToAnotherSite) {
  // Answers like a working shortener. If the redirect were followed, the run could succeed and
  // print this link, which the checks on exit status and output would catch.
  LoopbackServer elsewhere([](const RecordedRequest&) {
    return ScriptedReply{http_reply(200, "OK", R"({"shorturl":"http://x.test/1"})")};
  });
  // HTTP clients commonly turn a POST into a GET on 302, dropping the body but keeping the
  // headers, while 307 repeats method and body. The two rounds thus cover the key in the header
  // and in the body.
  for (const std::string status : {"302", "307"}) {
    SCOPED_TRACE(status);
    LoopbackServer service([&](const RecordedRequest&) {
      return ScriptedReply{
          http_reply(std::stoi(status), "Moved", "", "Location: " + elsewhere.base_url() + "/take\r\n")};
    });
    // Both rounds share one configuration folder and names must be unique, so the status is part
    // of the name: Redirecting302, then Redirecting307.
    const std::string name = "Redirecting" + status;
    ASSERT_EQ(add(name,
                  {"--method", "POST", "--api-path", service.base_url() + "/api", "--data",
                   "key=$Key$&url=$Url$", "--header", "X-API-KEY: $Key$", "--key-stdin"},
                  std::string(right_key) + "\n")
                  .exit_status,
              0);
    const CliResult shortened =
        with_catalogue({"--no-history", "shorten", "--no-verify", "--service", name, "http://a.test/"});
    EXPECT_EQ(shortened.exit_status, 1);
    EXPECT_EQ(shortened.out, "");
    EXPECT_THAT(shortened.err, HasSubstr("redirect to another site was not followed"));
    EXPECT_THAT(shortened.err, HasSubstr(elsewhere.base_url() + "/take"));
    EXPECT_THAT(shortened.err, Not(HasSubstr(right_key)));
    ASSERT_EQ(service.requests().size(), 1u);
    // Shows that the key was in use and reached its own service; without this, its absence
    // elsewhere would prove nothing.
    EXPECT_THAT(service.requests()[0].headers, HasSubstr(std::string("X-API-KEY: ") + right_key));
  }
  EXPECT_TRUE(elsewhere.requests().empty());
}

// A careless service repeats the key, percent-encoded in lower case with "+"
// for its space, in a refusal or in where its short link leads.
TEST_F(OwnServiceCli, AnEchoedKeyNeverReachesStandardError) {
  const std::string key = "sk live/42+x";
  // The same key in form encoding: the space is "+", '/' is "%2f" and '+' is "%2b". It matches
  // neither the plain key nor its upper-case encoding, so masking has to recognise this spelling
  // as well.
  const std::string echoed = "sk+live%2f42%2bx";
  LoopbackServer short_link([&](const RecordedRequest&) {
    return ScriptedReply{
        http_reply(302, "Found", "", "Location: http://127.0.0.2/land?t=" + echoed + "\r\n")};
  });
  LoopbackServer service([&](const RecordedRequest& request) {
    // The two ways the key comes back: "/refuse" puts it in the error text of a 400, while other
    // targets succeed with a link whose redirect carries it.
    if (request.target.starts_with("/refuse"))
      return ScriptedReply{http_reply(400, "Bad Request", R"({"error":"unknown key )" + echoed + "\"}")};
    return ScriptedReply{http_reply(200, "OK", R"({"shorturl":")" + short_link.base_url() + "/s1\"}")};
  });
  // Dropping the slash gives the service names "refuse" and "api", so each round adds and uses a
  // service of its own.
  for (const std::string path : {"/refuse", "/api"}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(add(path.substr(1),
                  {"--method", "GET", "--api-path", service.base_url() + path + "?key=$Key$&u=", "--data",
                   "$Url$", "--key-stdin"},
                  key + "\n")
                  .exit_status,
              0);
    // The link is checked: its redirect names where it leads.
    const CliResult shortened =
        run_cli({.arguments = {"--catalogue", catalogue.base_address(), "--no-history", "shorten",
                               "--service", path.substr(1), "http://127.0.0.2/x"},
                 .environment = {"XDG_CONFIG_HOME=" + config.path().string()},
                 .check_links = true});
    EXPECT_EQ(shortened.exit_status, 1);
    // The mask must be present, which shows that the echoed text was reported with the key hidden
    // and not just left out.
    EXPECT_THAT(shortened.err, HasSubstr("********"));
    // "live" is spelled the same in the plain and the encoded key, so one search covers both.
    EXPECT_THAT(shortened.err, Not(HasSubstr("live")));
  }
}

TEST_F(OwnServiceCli, ADamagedDocumentIsListedAndRefusesToShorten) {
  // Valid JSON, but Type holds an object where a plain value is expected, so the file parses and
  // is refused for its structure.
  quorvel::testing::write_file(services_folder() / "broken.json",
                               "{\"Name\": \"x\", \"API\": {\"Type\": {}}}");
  const CliResult list = with_catalogue({"list"});
  ASSERT_EQ(list.exit_status, 0);
  ASSERT_EQ(list.out_lines().size(), 3u);
  // The row shows the file name and not the "x" the document gives as its name. The list still
  // succeeds, so one damaged file does not hide the other services.
  EXPECT_THAT(list.out_lines()[2], ::testing::StartsWith("3\tbroken.json\t"));

  // The damaged entry keeps its number and can be chosen by it; the run then fails with the file
  // and the reason.
  const CliResult shortened = with_catalogue({"shorten", "--service", "3", "http://a.test/"});
  EXPECT_EQ(shortened.exit_status, 1);
  EXPECT_THAT(shortened.err, HasSubstr("broken.json is damaged: the API object is not flat"));
}

}  // namespace
}  // namespace quorvel::cli::testing
