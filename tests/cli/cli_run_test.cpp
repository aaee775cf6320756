// quorvel-cli as scripts run it: a child process against a loopback catalogue
// and loopback services, judged by its exit status and standard streams.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/cli_process.h"
#include "cli/echoing_service.h"
#include "support/loopback_catalogue.h"
#include "support/loopback_proxy.h"

namespace quorvel::cli::testing {
namespace {

using namespace std::chrono_literals;
using quorvel::testing::LoopbackCatalogue;
using quorvel::testing::LoopbackServer;
using quorvel::testing::RecordedRequest;
using quorvel::testing::ScriptedReply;
using ::testing::HasSubstr;

// Takes the bytes that reach the service, which differ from the address as typed when it is
// converted to GBK on the way.
std::string link_for(std::string_view sent_bytes) { return short_link_prefix + percent_encoded(sent_bytes); }

// A service that never answers and keeps the connection open.
LoopbackServer silent_service() {
  return LoopbackServer([](const RecordedRequest&) {
    ScriptedReply silence;
    silence.keep_open_after = true;
    return silence;
  });
}

// Fixture for whole runs against five interfaces. Link checks are off here, because cli() leaves
// check_links at false.
class Cli : public ::testing::Test {
 protected:
  CliResult cli(std::vector<std::string> arguments, std::string input = "") {
    arguments.insert(arguments.begin(), {"--catalogue", catalogue.base_address()});
    return run_cli({.arguments = arguments, .input = std::move(input)});
  }

  // This and the silent server come before the catalogue, whose initialiser asks both for their
  // addresses.
  EchoingService service;
  LoopbackServer silent = silent_service();
  // Positions and names are relied on below: Getter is the default as the first entry, Getter and
  // Getter Two share a beginning, the fourth never answers, and the fifth is the one that declares
  // a charset.
  LoopbackCatalogue catalogue{{
      {"Getter", "GET", "$Url$", service.address("/s?u="), ""},
      {"Poster", "POST", "url=$Url$", service.address("/p"), ""},
      {"Getter Two", "GET", "$Url$", service.address("/s?u="), ""},
      {"Silent", "GET", "$Url$", silent.base_url() + "/s?u=", ""},
      {"Wide", "GET", "$Url$", service.address("/s?u="), "UTF-8"},
  }};
};

TEST_F(Cli, ListPrintsOneInterfacePerLineAndTheSourceOnStandardError) {
  const CliResult result = cli({"list"});

  EXPECT_EQ(result.exit_status, 0);
  // Tab-separated fields: number, name, method, author and a last field. The entries above give no
  // author, so "author 1" and the closing 1 are filled in by LoopbackCatalogue.
  EXPECT_EQ(result.out_lines(),
            (std::vector<std::string>{"1\tGetter\tGET\tauthor 1\t1", "2\tPoster\tPOST\tauthor 2\t2",
                                      "3\tGetter Two\tGET\tauthor 3\t3", "4\tSilent\tGET\tauthor 4\t4",
                                      "5\tWide\tGET\tauthor 5\t5"}));
  // The source goes to standard error so that standard output holds nothing but interfaces for a
  // script to read.
  EXPECT_THAT(result.err, HasSubstr(catalogue.base_address()));
}

TEST_F(Cli, ListAsJsonParsesBack) {
  const CliResult result = cli({"list", "--json"});

  // Stops the test here on a failed run, whose output might not parse and would end the test with
  // an exception.
  ASSERT_EQ(result.exit_status, 0);
  const auto list = nlohmann::json::parse(result.out);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[4]["charset"], "UTF-8");
  // The array counts from 0 and the number field from 1, so entry 1 is number 2, the value that
  // --service takes.
  EXPECT_EQ(list[1]["number"], 2);
  EXPECT_EQ(list[1]["name"], "Poster");
  EXPECT_EQ(list[1]["method"], "POST");
  EXPECT_EQ(list[1]["api_path"], service.address("/p"));
  EXPECT_EQ(list[1]["data"], "url=$Url$");
}

struct ShortenCase {
  // Becomes part of the test's name, where GoogleTest accepts no spaces or dashes.
  const char* name;
  std::vector<std::string> service;  // --service arguments, if any
  // Shows which interface was chosen: POST can only be Poster, and GET rules it out.
  const char* sent_method;
};

class CliShorten : public Cli, public ::testing::WithParamInterface<ShortenCase> {};

TEST_P(CliShorten, PrintsOneLinkPerAddressInOrder) {
  std::vector<std::string> arguments{"shorten"};
  arguments.insert(arguments.end(), GetParam().service.begin(), GetParam().service.end());
  // The addresses follow the options of the case, so an empty option list tests the default
  // interface.
  arguments.insert(arguments.end(), {"http://a/1", "http://b/2"});

  const CliResult result = cli(arguments);

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out_lines(), (std::vector<std::string>{link_for("http://a/1"), link_for("http://b/2")}));
  // Guards the index below and shows that two addresses make two requests.
  ASSERT_EQ(service.requests().size(), 2u);
  EXPECT_EQ(service.requests()[0].method, GetParam().sent_method);
}

// A number, a name in any case and the beginning of a single name all select. "getter" is also the
// beginning of Getter Two, but a whole name wins; "get" fits both only as a beginning and is
// refused among the usage cases.
INSTANTIATE_TEST_SUITE_P(Cli, CliShorten,
                         ::testing::Values(ShortenCase{"FirstInterfaceWithoutService", {}, "GET"},
                                           ShortenCase{"ByNumber", {"--service", "2"}, "POST"},
                                           ShortenCase{"ByNameInAnyCase", {"--service=pOSTER"}, "POST"},
                                           ShortenCase{"ByTheStartOfOneName", {"--service", "post"}, "POST"},
                                           ShortenCase{
                                               "WholeNameBeatsLongerNames", {"--service", "getter"}, "GET"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Getter declares no charset, and its address is sent in GBK, the host included. The expected link
// is therefore built from the GBK bytes, not from the typed text.
TEST_F(Cli, ChineseAddressGoesOutAsGbkBytes) {
  // 例 is C0FD and 中 D6D0 in GBK.
  const CliResult result = cli({"shorten", "http://例.cn/中"});

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out_lines(), std::vector<std::string>{link_for("http://\xC0\xFD.cn/\xD6\xD0")});
}

// The declared charset decides: the snowman, refused for an interface that gets GBK, goes through
// here as three bytes.
TEST_F(Cli, InterfaceDeclaringUtf8GetsUtf8Bytes) {
  // 中 is E4B8AD in UTF-8; the snowman U+2603, which GBK cannot hold, is E29883.
  const CliResult result = cli({"shorten", "--service", "wide", "http://x/中", "http://x/☃"});

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out_lines(),
            (std::vector<std::string>{link_for("http://x/\xE4\xB8\xAD"), link_for("http://x/\xE2\x98\x83")}));
}

TEST_F(Cli, StandardInputBatchWithOneFailureStillPrintsTheOthers) {
  const CliResult result =
      cli({"shorten", "--service", "Poster"}, "http://a/1\n\n   \nhttp://fail\r\n  http://b/2  \nhttp://c/3");

  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out_lines(), (std::vector<std::string>{link_for("http://a/1"), link_for("http://b/2"),
                                                          link_for("http://c/3")}));
  // Exactly one line, so neither the skipped blank lines nor the three successes leave a trace on
  // standard error.
  ASSERT_EQ(result.err_lines().size(), 1u) << result.err;
  EXPECT_THAT(result.err_lines()[0], HasSubstr("quorvel-cli: 'http://fail'"));
  EXPECT_THAT(result.err_lines()[0], HasSubstr("500 Internal Server Error"));
}

// With --json a failure gets an object on standard output too, keeping one line for each address;
// the exit status still tells that something failed.
TEST_F(Cli, JsonBatchGivesOneObjectPerAddress) {
  const CliResult result = cli({"shorten", "--json"}, "http://a/1\nhttp://fail\n");

  EXPECT_EQ(result.exit_status, 1);
  const auto lines = result.out_lines();
  ASSERT_EQ(lines.size(), 2u);
  const auto ok = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(ok["address"], "http://a/1");
  EXPECT_EQ(ok["service"], "Getter");
  EXPECT_EQ(ok["short_link"], link_for("http://a/1"));
  EXPECT_EQ(ok["status"], 200);
  EXPECT_EQ(ok["message"], "200 OK");
  EXPECT_TRUE(ok["error"].is_null());
  const auto failed = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(failed["address"], "http://fail");
  EXPECT_TRUE(failed["short_link"].is_null());
  // The status of the answer is kept on failure, next to a null short_link and the error text.
  EXPECT_EQ(failed["status"], 500);
  EXPECT_THAT(failed["error"].get<std::string>(), HasSubstr("500"));
}

struct AddressCase {
  const char* name;
  // A std::string and not a character pointer, since one case holds a zero byte in the middle.
  std::string input;
  int exit_status;
  std::vector<std::string> out;
  const char* err;  // a part of standard error; "" for none at all
};

class CliAddresses : public Cli, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(CliAddresses, GiveADefinedResult) {
  const AddressCase& c = GetParam();
  const CliResult result = cli({"shorten", "--service", "Poster"}, c.input);

  EXPECT_EQ(result.exit_status, c.exit_status);
  EXPECT_EQ(result.out_lines(), c.out);
  // An empty err demands an empty standard error; as a substring it would match anything.
  if (std::string_view(c.err).empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_THAT(result.err, HasSubstr(c.err));
  }
}

// The literal "a\x01" is kept apart from "b" because \x takes every hex digit that follows, and
// \x01b would be one byte. The length 7 carries the text past its zero byte: a, NUL, b, newline,
// o, k, newline. One line of 1 << 20 bytes is below the limit of 2097152, while 3 << 20 is 3145728
// and above it.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliAddresses,
    ::testing::Values(
        AddressCase{"InnerSpacesAreSent", "a b\n", 0, {link_for("a b")}, ""},
        AddressCase{"ControlCharacterIsSentAndNotEchoed",
                    "a\x01"
                    "b\n",
                    0,
                    {link_for("a\x01"
                              "b")},
                    ""},
        AddressCase{
            "InvalidUtf8IsRefusedOthersGoOn", "\xFF\xFE\nok\n", 1, {link_for("ok")}, "not valid UTF-8"},
        AddressCase{"CharacterGbkCannotHoldIsRefused",
                    "http://x/\xE2\x98\x83\nok\n",
                    1,
                    {link_for("ok")},
                    "1 character(s) that GBK cannot hold"},
        AddressCase{"OneMebibyteLine", std::string(1 << 20, 'x') + "\n", 0, {"https://s.test/long"}, ""},
        AddressCase{"ZeroByteIsRefusedSayingSo",
                    std::string("a\0b\nok\n", 7),
                    1,
                    {link_for("ok")},
                    "the address holds a zero byte (NUL); nothing was sent"},
        AddressCase{"OverlongAddressIsRefusedByItsLength",
                    std::string(3 << 20, 'x') + "\nok\n",
                    1,
                    {link_for("ok")},
                    "the address is longer than 2097152 bytes; nothing was sent"},
        AddressCase{"NoInputIsNoFailure", "", 0, {}, ""},
        AddressCase{"OnlyBlankLines", "\n \r\n\t\n", 0, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty argument counts as a failed address, unlike an empty line on standard input, which is
// skipped with status 0. The address after it is still shortened.
TEST_F(Cli, EmptyAddressArgumentIsAFailure) {
  const CliResult result = cli({"shorten", "", "ok"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out_lines(), std::vector<std::string>{link_for("ok")});
  EXPECT_THAT(result.err, HasSubstr("an empty address"));
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  // A part of the message that names the offending word or the valid choices, not the full line.
  const char* err;
};

class CliUsage : public Cli, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsage, IsExitStatus2WithOneLineOnStandardError) {
  const CliResult result = cli(GetParam().arguments);

  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.out, "");
  // One line only, so the error does not drag the usage text along; the line itself is printed
  // when the count is wrong.
  ASSERT_EQ(result.err_lines().size(), 1u) << result.err;
  EXPECT_THAT(result.err, HasSubstr("quorvel-cli: "));
  EXPECT_THAT(result.err, HasSubstr(GetParam().err));
}

// cli() has already put a valid --catalogue in front, so BadCatalogue gives the option twice and
// the later one must be the one judged. "get" begins two names and lists both, and 6 is one past
// the five interfaces.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsage,
    ::testing::Values(UsageCase{"NoCommand", {}, "no command"},
                      UsageCase{"UnknownCommand", {"shrink"}, "shrink"},
                      UsageCase{"UnknownOption", {"list", "--fast"}, "--fast"},
                      UsageCase{"MissingValue", {"shorten", "--service"}, "needs a value"},
                      UsageCase{"BadTimeout", {"shorten", "--timeout", "soon", "a"}, "soon"},
                      UsageCase{"ZeroTimeout", {"shorten", "--timeout=0", "a"}, "--timeout"},
                      UsageCase{"UnknownServiceListsCandidates",
                                {"shorten", "--service", "nope", "a"},
                                "1 (Getter), 2 (Poster), 3 (Getter Two), 4 (Silent), 5 (Wide)"},
                      UsageCase{"AmbiguousNameListsCandidates",
                                {"shorten", "--service", "get", "a"},
                                "1 (Getter), 3 (Getter Two)"},
                      UsageCase{"NumberOutOfRange", {"shorten", "--service", "6", "a"}, "1 to 5"},
                      UsageCase{"ListTakesNoAddress", {"list", "http://a"}, "no addresses"},
                      UsageCase{"BadProxy", {"list", "--proxy", "socks5://127.0.0.1:1"}, "proxy must be"},
                      UsageCase{
                          "BadCatalogue", {"list", "--catalogue", "ftp://127.0.0.1/"}, "catalogue location"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliCatalogue, NoCatalogueIsExitStatus3) {
  // Keeps the address after its catalogue is gone: the inner block destroys the server at once, so
  // nothing listens there any more.
  std::string refused;
  { refused = LoopbackCatalogue({}).base_address(); }
  for (const std::string& location : {refused, LoopbackCatalogue({}).base_address()}) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"list"}, {"shorten", "http://a"}}) {
      // Without --no-fallback a stored or bundled catalogue could stand in, and the run would not
      // reach status 3.
      std::vector<std::string> arguments{"--catalogue", location, "--no-fallback"};
      arguments.insert(arguments.end(), command.begin(), command.end());
      const CliResult result = run_cli({arguments});
      EXPECT_EQ(result.exit_status, 3) << command[0] << " " << location;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err_lines().size(), 1u) << result.err;
    }
  }
}

TEST(CliCatalogue, LocalFolderCatalogue) {
  EchoingService service;
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "quorvel-cli-folder";
  std::filesystem::create_directories(folder / "plug");
  // Each unnamed stream is closed at the end of its statement, so both files are complete before
  // the first run reads them.
  std::ofstream(folder / "PlugList.json") << R"(["Plug/a.json",])";
  std::ofstream(folder / "plug" / "a.json")
      << R"({"Name":"Local","API":{"Type":"GET","Data":"$Url$","API Path":")" << service.address("/s?u=")
      << R"("}})";

  const CliResult list = run_cli({{"list", "--catalogue", folder.string()}});
  EXPECT_EQ(list.exit_status, 0) << list.err;
  // The document names no author, so the last two fields are empty but their tabs remain, and the
  // number of columns is steady.
  EXPECT_EQ(list.out_lines(), std::vector<std::string>{"1\tLocal\tGET\t\t"});
  EXPECT_THAT(list.err, HasSubstr(folder.string()));

  const CliResult shorten = run_cli({{"shorten", "--catalogue", folder.string(), "ok"}});
  EXPECT_EQ(shorten.exit_status, 0) << shorten.err;
  EXPECT_EQ(shorten.out_lines(), std::vector<std::string>{link_for("ok")});
  std::filesystem::remove_all(folder);
}

TEST(CliCatalogue, LastGoodCopyStandsInForALocationThatIsDown) {
  EchoingService service;
  // The four runs below share this cache: the first fills it, the next two live on it and the last
  // must ignore it.
  const std::string cache = "XDG_CACHE_HOME=" + scratch_folder("cache-fallback");
  std::string location;
  std::vector<std::string> loaded;
  {
    // Lives only inside this block. Afterwards its address refuses connections, while the
    // shortening service declared outside goes on answering.
    LoopbackCatalogue catalogue({{"Getter", "GET", "$Url$", service.address("/s?u="), ""}});
    location = catalogue.base_address();
    const CliResult first = run_cli({.arguments = {"list", "--catalogue", location}, .environment = {cache}});
    ASSERT_EQ(first.exit_status, 0) << first.err;
    loaded = first.out_lines();
  }

  const CliResult list = run_cli({.arguments = {"list", "--catalogue", location}, .environment = {cache}});
  EXPECT_EQ(list.exit_status, 0) << list.err;
  EXPECT_EQ(list.out_lines(), loaded);
  // Only from the cache may shorten go on: the bundled catalogue names real services.
  ASSERT_THAT(list.err, HasSubstr("last good copy of " + location));
  // 711 is the code for a request that could not be sent, so the message says why the copy was
  // used as well as that it was.
  EXPECT_THAT(list.err, HasSubstr("711"));

  const CliResult shorten =
      run_cli({.arguments = {"shorten", "--catalogue", location, "ok"}, .environment = {cache}});
  EXPECT_EQ(shorten.exit_status, 0) << shorten.err;
  EXPECT_EQ(shorten.out_lines(), std::vector<std::string>{link_for("ok")});
  EXPECT_THAT(shorten.err, HasSubstr("last good copy"));

  // Same address and same filled cache, but --no-fallback forbids the copy, so the dead location
  // is status 3.
  const CliResult strict =
      run_cli({.arguments = {"list", "--no-fallback", "--catalogue", location}, .environment = {cache}});
  EXPECT_EQ(strict.exit_status, 3);
}

// The settings file of the window: catalogue= and proxy=, a flag winning over each.
TEST(CliSettings, SharedWithTheWindowAndOverriddenByFlags) {
  EchoingService service;
  // The two catalogues differ in the name of their interface, so the output shows which one a run
  // has loaded.
  LoopbackCatalogue from_setting({{"FromSetting", "GET", "$Url$", service.address("/s?u="), ""}});
  LoopbackCatalogue from_flag({{"FromFlag", "GET", "$Url$", service.address("/s?u="), ""}});
  quorvel::testing::LoopbackProxy proxy;
  const std::string config = scratch_folder("config-settings");
  std::filesystem::create_directories(config + "/quorvel");
  std::ofstream(config + "/quorvel/quorvel.conf")
      << "catalogue=" << from_setting.base_address() << "\nproxy=http://" << proxy.address() << "\n";
  const std::vector<std::string> environment{"XDG_CONFIG_HOME=" + config};

  const CliResult by_setting = run_cli({.arguments = {"shorten", "ok"}, .environment = environment});
  EXPECT_EQ(by_setting.exit_status, 0) << by_setting.err;
  // Settings that are valid and used must not be mentioned on standard error.
  EXPECT_EQ(by_setting.err, "");
  EXPECT_EQ(proxy.requests().size(), 3u);  // index, document, service

  // Both settings are overridden at once. An unchanged count at the first proxy proves that the
  // flag replaced it, and --no-fallback keeps a cached copy from hiding the failure.
  const CliResult by_flag = run_cli({.arguments = {"list", "--no-fallback", "--catalogue",
                                                   from_flag.base_address(), "--proxy", "127.0.0.1:1"},
                                     .environment = environment});
  EXPECT_EQ(by_flag.exit_status, 3);  // nothing listens on the flag's proxy
  EXPECT_EQ(proxy.requests().size(), 3u);

  // Gives only the catalogue flag, so each setting is overridden separately: the proxy from the
  // file stays in force.
  const CliResult direct =
      run_cli({.arguments = {"list", "--catalogue", from_flag.base_address()}, .environment = environment});
  EXPECT_EQ(direct.out_lines(), std::vector<std::string>{"1\tFromFlag\tGET\tauthor 1\t1"});
}

TEST(CliSettings, BadSettingIsAWarningAndIgnored) {
  EchoingService service;
  LoopbackCatalogue catalogue({{"Getter", "GET", "$Url$", service.address("/s?u="), ""}});
  const std::string config = scratch_folder("config-bad");
  std::filesystem::create_directories(config + "/quorvel");
  // Two separate faults, a proxy of an unsupported kind and an unknown key; hence the two warnings
  // expected below.
  std::ofstream(config + "/quorvel/quorvel.conf") << "proxy=socks5://127.0.0.1:1\ncolour=blue\n";

  const CliResult result = run_cli({.arguments = {"shorten", "--catalogue", catalogue.base_address(), "ok"},
                                    .environment = {"XDG_CONFIG_HOME=" + config}});

  // The run goes on without a proxy, as if the line were absent, and still succeeds.
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out_lines(), std::vector<std::string>{link_for("ok")});
  EXPECT_EQ(result.err_lines().size(), 2u) << result.err;
  EXPECT_THAT(result.err, HasSubstr("quorvel-cli: setting proxy ignored"));
}

TEST(CliCatalogue, HelpAndVersionNeedNoCatalogue) {
  const CliResult help = run_cli({{"--help"}});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_THAT(help.out, HasSubstr("Usage: quorvel-cli"));
  // --version after a command wins over it: no list is printed and no catalogue is asked for.
  const CliResult version = run_cli({{"list", "--version"}});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_THAT(version.out, HasSubstr("quorvel-cli "));
}

// With descriptor 0 closed, a pipe of the program's own would be read as its input.
TEST_F(Cli, ClosedStandardInputIsAnEmptyInput) {
  // The interrupt after 20 seconds is a backstop. A program stuck on its input would then end with
  // a non-zero status instead of holding up the tests.
  const CliResult result = run_cli({.arguments = {"--catalogue", catalogue.base_address(), "shorten"},
                                    .close_input = true,
                                    .interrupt_after = std::chrono::seconds(20)});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "");
}

TEST(CliCatalogue, ACommandsHelpShowsItsOwnOptionsOnly) {
  const CliResult help = run_cli({{"shorten", "--help"}});
  EXPECT_EQ(help.exit_status, 0);
  // The two leading spaces tie the match to the option's own entry in the list, not to a mention
  // of it in running text.
  EXPECT_THAT(help.out, HasSubstr("  --alias NAME "));
  EXPECT_THAT(help.out, ::testing::Not(HasSubstr("  --hops ")));
  EXPECT_THAT(help.out, ::testing::Not(HasSubstr("  --method ")));
}

TEST_F(Cli, ProgressOnlyWhenStandardErrorIsATerminal) {
  CliRun run{{"--catalogue", catalogue.base_address(), "shorten", "http://a/1"}};
  run.error_on_terminal = true;

  const CliResult result = run_cli(run);

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out_lines(), std::vector<std::string>{link_for("http://a/1")});
  // \r goes back to the start of the line and \x1b[K erases what remains of an older, longer text,
  // so progress is rewritten in place.
  EXPECT_THAT(result.err, HasSubstr("\rquorvel-cli: loading the catalogue: service 5\x1b[K"));
  EXPECT_THAT(result.err, HasSubstr("\rquorvel-cli: shortened 1 of 1\x1b[K"));
  EXPECT_TRUE(result.err.ends_with("\r\x1b[K")) << "the progress line is cleared at the end";
  // Without a terminal (every other test) standard error stays empty on success.
}

TEST_F(Cli, ClosedStandardOutputEndsQuietly) {
  CliRun run{{"--catalogue", catalogue.base_address(), "shorten"}, "http://a/1\n"};
  // The three settings work in turn: the first address is answered, run_cli closes its end of
  // standard output after that one line, and only then are three more addresses written. The
  // program must therefore meet a closed pipe.
  run.hold_input_open = true;
  run.read_lines_then_close = 1;
  run.input_after_close = "http://b/2\nhttp://c/3\nhttp://d/4\n";

  const CliResult result = run_cli(run);

  // Ends with status 1 and no message, and the one link read before the close is still whole.
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out_lines(), std::vector<std::string>{link_for("http://a/1")});
  EXPECT_EQ(result.err, "");
}

// One word of a reply that broke off after its headers, cut a different way per path.
LoopbackServer breaking_service() {
  return LoopbackServer([](const RecordedRequest& request) {
    // One chunk of five bytes arrives, but the closing chunk of size 0 never does. No total was
    // announced, so the message can only say "after 5 bytes".
    if (request.target.starts_with("/chunked"))
      return ScriptedReply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"sho\r\n"};
    // Announces 40 bytes and sends the five characters {"sho, which gives the "5 of 40" in the
    // expected texts.
    ScriptedReply reply{"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"sho"};
    if (request.target.starts_with("/reset")) {
      // A reset can throw away bytes the client has not read yet, and the test wants those five
      // counted, hence the pause.
      reply.delay_between = 300ms;
      reply.reset_at_end = true;
    }
    return reply;
  });
}

TEST(CliBrokenReply, IsNoLinkAndSaysWhy) {
  LoopbackServer service = breaking_service();
  LoopbackCatalogue catalogue({{"Short", "GET", "$Url$", service.base_url() + "/short?u=", ""},
                               {"Chunked", "GET", "$Url$", service.base_url() + "/chunked?u=", ""},
                               {"Reset", "GET", "$Url$", service.base_url() + "/reset?u=", ""}});
  struct Case {
    const char* service;
    const char* says;
  };
  for (const Case& c :
       {Case{"Short", "broke off after 5 of 40 bytes: the server closed the connection early"},
        Case{"Chunked", "broke off after 5 bytes: the server closed the connection early"},
        Case{"Reset", "broke off after 5 of 40 bytes: the connection was reset"}}) {
    SCOPED_TRACE(c.service);
    const std::vector<std::string> shorten{
        "--catalogue", catalogue.base_address(), "shorten", "--service", c.service, "http://a/1"};
    const CliResult plain = run_cli({shorten});
    EXPECT_EQ(plain.exit_status, 1);
    EXPECT_EQ(plain.out, "");
    EXPECT_THAT(plain.err, HasSubstr(c.says));

    // The same command again with --json at the end, so that both forms must give the same reason.
    std::vector<std::string> as_json = shorten;
    as_json.push_back("--json");
    const CliResult json = run_cli({as_json});
    EXPECT_EQ(json.exit_status, 1);
    ASSERT_EQ(json.out_lines().size(), 1u) << json.out;
    const auto record = nlohmann::json::parse(json.out_lines()[0]);
    EXPECT_TRUE(record["short_link"].is_null());
    // The headers did arrive, so status stays 200 although there is no link. Success has to be
    // read from short_link or error, not from status.
    EXPECT_EQ(record["status"], 200);
    EXPECT_THAT(record["error"].get<std::string>(), HasSubstr(c.says));
  }
}

TEST_F(Cli, TimeoutEndsASilentService) {
  // One second is enough, since the server accepts the request and then stays silent.
  const CliResult result = cli({"shorten", "--service", "Silent", "--timeout", "1", "http://a/1"});

  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.err, HasSubstr("did not answer in time: the connection timed out"));
}

TEST(CliFailureCause, NamesWhatTheTransferKnowsOnStandardErrorAndInJson) {
  std::string refused;
  {
    // The server is a temporary, destroyed when this statement ends. Its address stays behind with
    // no listener, so a connection to it is refused.
    refused = LoopbackServer([](const RecordedRequest&) { return ScriptedReply{}; }).base_url();
  }
  // The catalogue itself is up and only its service is gone, so the run ends with 1 and not with
  // the 3 of a missing catalogue.
  LoopbackCatalogue catalogue({{"Gone", "GET", "$Url$", refused + "/s?u=", ""}});
  const std::vector<std::string> shorten{"--catalogue", catalogue.base_address(), "shorten", "http://a/1"};

  const CliResult plain = run_cli({shorten});
  EXPECT_EQ(plain.exit_status, 1);
  // The two halves are matched separately, which leaves the wording between the code and the cause
  // free to change.
  EXPECT_THAT(plain.err, HasSubstr("711 the request could not be sent"));
  EXPECT_THAT(plain.err, HasSubstr(": the connection was refused"));

  std::vector<std::string> as_json = shorten;
  as_json.push_back("--json");
  const CliResult json = run_cli({as_json});
  ASSERT_EQ(json.out_lines().size(), 1u) << json.out;
  const auto record = nlohmann::json::parse(json.out_lines()[0]);
  EXPECT_THAT(record["error"].get<std::string>(), HasSubstr("the connection was refused"));
  // cause holds the bare reason for a program to compare, while error wraps it in the full
  // message.
  EXPECT_EQ(record["cause"], "the connection was refused");
}

// "At once" is checked against the 30-second default time-out the request would otherwise wait.
TEST_F(Cli, InterruptEndsTheRequestInProgress) {
  CliRun run{{"--catalogue", catalogue.base_address(), "shorten", "--service", "Silent", "http://a/1",
              "http://b/2"}};
  // Leaves time to load the catalogue and send the first request, so that the signal meets a
  // request in progress.
  run.interrupt_after = 500ms;

  const CliResult result = run_cli(run);

  // 130 is 128 plus 2, the number of SIGINT. The second address must not be tried, and no link is
  // printed.
  EXPECT_EQ(result.exit_status, 130);
  EXPECT_EQ(result.out, "");
  EXPECT_LT(result.after_interrupt, 10s);
}

TEST_F(Cli, InterruptEndsTheWaitForInput) {
  CliRun run{{"--catalogue", catalogue.base_address(), "shorten"}, "http://a/1\n"};
  // The input stays open after its one line, so the program is left waiting for more when the
  // signal comes.
  run.hold_input_open = true;
  run.interrupt_after = 1s;

  const CliResult result = run_cli(run);

  EXPECT_EQ(result.exit_status, 130);
  // The link is out before the interrupt: an address is handled as its line arrives, without
  // waiting for the input to end.
  EXPECT_EQ(result.out_lines(), std::vector<std::string>{link_for("http://a/1")});
}

TEST_F(Cli, ProxyCarriesTheCatalogueAndTheServiceRequests) {
  quorvel::testing::LoopbackProxy proxy;
  // Here the proxy is given with a scheme and a final slash; other runs give the bare host and
  // port, and both forms are taken.
  const CliResult result = cli({"shorten", "--proxy", "http://" + proxy.address() + "/", "http://a/1"});

  EXPECT_EQ(result.exit_status, 0) << result.err;
  std::vector<std::string> targets;
  for (const RecordedRequest& request : proxy.requests()) targets.push_back(request.target);
  // Through a proxy the target is the absolute address, so each entry shows which server it was
  // meant for. The base address already ends in a slash, so the file name is simply appended.
  EXPECT_THAT(targets, ::testing::Contains(catalogue.base_address() + "PlugList.json"));
  EXPECT_THAT(targets, ::testing::Contains(service.address("/s?u=") + percent_encoded("http://a/1")));
}

}  // namespace
}  // namespace quorvel::cli::testing
