// The built host as the browser runs it: against a loopback catalogue whose
// service's short links redirect, so each new link is really checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "cli/redirecting_service.h"
#include "history/history_store.h"
#include "host/frame.h"
#include "host/host_process.h"
#include "support/loopback_catalogue.h"
#include "support/temp_folder.h"

namespace quorvel::host::testing {
namespace {

using quorvel::testing::LoopbackCatalogue;
using quorvel::testing::TempFolder;
using quorvel::testing::write_file;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Starts the built host as a child process, exchanges native messaging frames with it and checks
// the replies, the exit status and the history it leaves. A frame is a four-byte length in the
// machine's own byte order, then that many bytes of JSON; a bare length lets a test announce
// something other than what follows. The fixture writes the configuration before a host starts,
// and each test has its own folder and servers. Tests that look at the history first close the
// input and wait for the host to end, then open the database themselves.
std::string length_bytes(std::uint32_t length) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &length, 4);
  return bytes;
}

class HostRun : public ::testing::Test {
 protected:
  // The members below are built before this body runs, so the catalogue already has its address
  // and the folder exists. The path must match the XDG_CONFIG_HOME that HostProcess sets for the
  // child.
  HostRun() {
    write_file(home.path() / "XDG_CONFIG_HOME/quorvel/quorvel.conf",
               "catalogue=" + catalogue.base_address() + "\n");
  }

  // HostProcess cannot be copied, so the returned object is built directly in the caller's
  // variable. The default argument calls the host as Chromium does, with the extension's origin.
  HostProcess start(std::vector<std::string> arguments = {own_origin()}) {
    return HostProcess(std::move(arguments), home.path().string());
  }

  // Opens the child's history database from the test's own process. Call it once wait() has
  // returned, so that everything the host had to write is there.
  std::vector<history::Entry> kept() {
    history::Store store(home.path() / "XDG_DATA_HOME/quorvel/history.sqlite3");
    return store.page({}).value;
  }

  // Must stay declared before catalogue: members are built in this order, and the catalogue's
  // entries ask the service for its address.
  cli::testing::RedirectingService service;
  // The order gives the numbers used in requests: Good is 1, Ads 2, Down 3. Good's links lead back
  // to the address, Ads' links lead to another page, and Down answers with status 500.
  LoopbackCatalogue catalogue{{
      {"Good", "GET", "$Url$", service.address("/s?u="), ""},
      {"Ads", "GET", "$Url$", service.address("/ads?u="), ""},
      {"Down", "GET", "$Url$", service.address("/down?u="), ""},
  }};
  TempFolder home;
};

TEST_F(HostRun, ListsTheCatalogueServices) {
  HostProcess host = start();
  const auto reply = host.ask({{"type", "services"}});
  EXPECT_EQ(reply["ok"], true) << reply;
  std::vector<std::string> names;
  for (const auto& entry : reply["services"]) names.push_back(entry["name"]);
  EXPECT_THAT(names, ElementsAre("Good", "Ads", "Down"));
  // Numbers start at one while the array starts at zero, so the second entry has number 2.
  EXPECT_EQ(reply["services"][1]["number"], 2);
  // The end of input is what lets the host finish with status 0. Left open, wait() would use up
  // its 20 seconds, kill the host and return -1.
  host.close_input();
  EXPECT_EQ(host.wait(), 0) << host.error_text();
}

TEST_F(HostRun, ShortensChecksAndKeepsTheLink) {
  HostProcess host = start();
  // No service is given, so the first of the catalogue is used; the id must come back unchanged.
  const auto reply = host.ask({{"type", "shorten"}, {"address", "https://example.com/a"}, {"id", "r1"}});
  ASSERT_EQ(reply["ok"], true) << reply;
  EXPECT_EQ(reply["id"], "r1");
  EXPECT_EQ(reply["service"]["name"], "Good");
  EXPECT_THAT(reply["short_link"].get<std::string>(), StartsWith(service.address("/go?to=")));
  EXPECT_EQ(reply["check"]["outcome"], "matches");
  EXPECT_THAT(reply["qr_svg"].get<std::string>(), StartsWith("<svg"));

  const auto elsewhere =
      host.ask({{"type", "shorten"}, {"address", "https://example.com/b"}, {"service", 2}});
  // A link that leads elsewhere is still a success: the reply is ok, the outcome tells the
  // difference, and the link is kept in the history as well.
  EXPECT_EQ(elsewhere["ok"], true) << elsewhere;
  EXPECT_EQ(elsewhere["check"]["outcome"], "leads_elsewhere");
  EXPECT_EQ(elsewhere["check"]["target"], "https://ads.example/");
  host.close_input();
  ASSERT_EQ(host.wait(), 0) << host.error_text();

  const auto entries = kept();
  ASSERT_EQ(entries.size(), 2u);
  // The newest entry comes first, so the second link, to /b, is at index 0.
  EXPECT_EQ(entries[0].long_address, "https://example.com/b");
  EXPECT_EQ(entries[0].verification, "leads_elsewhere");
  EXPECT_EQ(entries[1].short_link, reply["short_link"]);
  EXPECT_EQ(entries[1].verification, "matches");
}

TEST_F(HostRun, AFailureSaysWhyAndKeepsNothing) {
  HostProcess host = start();
  // A service can be given by its name as well as by its number.
  const auto down =
      host.ask({{"type", "shorten"}, {"address", "https://example.com/a"}, {"service", "Down"}});
  EXPECT_EQ(down["ok"], false);
  EXPECT_THAT(down["error"].get<std::string>(), HasSubstr("500"));
  // The catalogue has three entries, so 9 is past its end and the error repeats the number.
  const auto unknown = host.ask({{"type", "shorten"}, {"address", "https://example.com/a"}, {"service", 9}});
  EXPECT_THAT(unknown["error"].get<std::string>(), HasSubstr("no service number 9"));
  const auto empty = host.ask({{"type", "shorten"}, {"address", ""}});
  EXPECT_EQ(empty["error"], "an empty address");
  host.close_input();
  EXPECT_EQ(host.wait(), 0);
  // Three refused requests, each for a different reason, leave no entry behind.
  EXPECT_TRUE(kept().empty());
}

TEST_F(HostRun, ExpandListsTheHops) {
  HostProcess host = start();
  const auto reply = host.ask({{"type", "expand"}, {"link", service.address("/hop/2")}});
  EXPECT_EQ(reply["ok"], true) << reply;
  // Two redirects make three hops: /hop/2, /hop/1 and the page at /hop/0 that ends the chain.
  ASSERT_EQ(reply["hops"].size(), 3u);
  EXPECT_EQ(reply["hops"][0]["status"], 302);
  EXPECT_EQ(reply["hops"][0]["next"], service.address("/hop/1"));
  EXPECT_EQ(reply["final"], service.address("/hop/0"));
  // A chain without an end must come back as an error within the reply's time limit, not keep the
  // host busy.
  const auto loop = host.ask({{"type", "expand"}, {"link", service.address("/loop")}});
  EXPECT_EQ(loop["ok"], false);
  EXPECT_TRUE(loop["error"].is_string());
}

// A long-lived port: each reply comes before the next request is sent, in order.
TEST_F(HostRun, APortAnswersRequestAfterRequest) {
  HostProcess host = start();
  for (int round = 0; round < 3; ++round) {
    // The id is a number here and must return as one; the first round also shows that 0 is not
    // taken for a missing id.
    EXPECT_EQ(host.ask({{"type", "services"}, {"id", round}})["id"], round);
    const auto link =
        host.ask({{"type", "shorten"}, {"address", "https://example.com/" + std::to_string(round)}});
    EXPECT_EQ(link["ok"], true) << link;
  }
  host.close_input();
  EXPECT_EQ(host.wait(), 0);
  EXPECT_EQ(kept().size(), 3u);
}

// A message that cannot be read gets an error and the host goes on; a frame
// that cannot be read ends it, after one error, without waiting for more input.
TEST_F(HostRun, BadMessagesGetAnErrorAndTheHostGoesOn) {
  HostProcess host = start();
  // The second message is broken UTF-8: 0xC3 opens a two-byte sequence, but 0x28 cannot continue
  // one. The others are malformed JSON, JSON of the wrong shape, or a request with a wrong,
  // unknown or absent field.
  const std::pair<std::string, const char*> cases[] = {
      {"{\"type\":", "not valid JSON"},
      {"{\"type\":\"expand\",\"link\":\"\xc3\x28\"}", "not valid JSON in UTF-8"},
      {"[1,2]", "must be a JSON object"},
      {R"({"type":"shorten","address":["x"]})", "\"address\" must be a string"},
      {R"({"type":"print"})", "unknown request type"},
      {R"({"link":"x"})", "no \"type\""},
  };
  for (const auto& [message, words] : cases) {
    // The frame itself is correct and only its content is bad, so the host knows where the next
    // message begins.
    host.send_bytes(framed(message));
    const auto reply = host.reply();
    ASSERT_TRUE(reply) << message;
    EXPECT_EQ((*reply)["ok"], false) << message;
    EXPECT_THAT((*reply)["error"].get<std::string>(), HasSubstr(words)) << message;
  }
  EXPECT_EQ(host.ask({{"type", "services"}})["ok"], true);
}

// What the caller puts in type and id comes back only when short: a reply to a
// message at the limit stays within it, and so does the error that replaces
// a reply over it.
TEST_F(HostRun, NoReplyGrowsPastTheLimitWithWhatTheCallerSent) {
  HostProcess host = start();
  // Two halves come to 128 bytes less than the limit, which leaves room for the keys and quotes
  // around them.
  const std::string half(max_message_size / 2 - 64, 'x');
  const std::vector<std::pair<nlohmann::json, const char*>> cases = {
      {{{"type", half}, {"id", half}}, "\"id\" is over"},
      {{{"type", half}, {"id", 1}}, "unknown request type"},
      {{{"type", "expand"}, {"id", half}, {"link", half}}, "\"id\" is over"},
  };
  for (const auto& [message, words] : cases) {
    const std::string bytes = message.dump();
    // A longer message would be refused as a frame, and the test would no longer reach the
    // handling of type and id.
    ASSERT_LE(bytes.size(), max_message_size);
    host.send_bytes(framed(bytes));
    const auto reply = host.reply();
    ASSERT_TRUE(reply) << words;
    // Echoing either half would take far more than 1024 bytes, so this bound shows that neither is
    // repeated in full.
    EXPECT_LE(reply->dump().size(), 1024u) << words;
    EXPECT_EQ((*reply)["ok"], false) << words;
    EXPECT_THAT((*reply)["error"].get<std::string>(), HasSubstr(words));
  }
  EXPECT_EQ(host.ask({{"type", "services"}})["ok"], true);
}

TEST_F(HostRun, BadFramesEndTheHostWithAnError) {
  struct Case {
    const char* name;
    std::string bytes;
    // False where the host must end by itself although more input could still come.
    bool close_input;
    const char* words;
  };
  // The second case announces 100 bytes and sends 19 before the end. The third has two of the
  // length's four bytes; its explicit size keeps the zero byte, where a plain literal would stop.
  const Case cases[] = {
      // Kept open: the host must not wait for a mebibyte it will not read.
      {"over 1 MiB", length_bytes(max_message_size + 1), false, "over the limit"},
      {"longer than what follows", length_bytes(100) + R"({"type":"services"})", true,
       "before the 100 bytes"},
      {"a cut length", std::string("\x10\x00", 2), true, "inside a message's length"},
  };
  // Each case needs a new host, since a bad frame ends the one that reads it.
  for (const Case& c : cases) {
    HostProcess host = start();
    host.send_bytes(c.bytes);
    if (c.close_input) host.close_input();
    const auto reply = host.reply();
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ((*reply)["type"], "error") << c.name;
    EXPECT_THAT((*reply)["error"].get<std::string>(), HasSubstr(c.words)) << c.name;
    EXPECT_EQ(host.wait(), 1) << c.name;
    // Nothing follows the one error reply, not even an answer to the complete request inside the
    // short frame.
    EXPECT_EQ(host.unread_output(), "") << c.name;
  }
}

TEST_F(HostRun, RefusesEveryCallerButQuorvelsExtension) {
  // No argument at all, another Chromium extension's origin, and Firefox's pair of manifest path
  // and add-on id with a foreign id.
  const std::vector<std::vector<std::string>> strangers = {
      {},
      {"chrome-extension://abcdefghijklmnopabcdefghijklmnop/"},
      {"/usr/lib/mozilla/native-messaging-hosts/io.github.quorvel.quorvel.json", "stranger@example.org"},
  };
  for (const auto& arguments : strangers) {
    HostProcess host = start(arguments);
    // The input stays open: a refused caller is not listened to.
    const auto reply = host.reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["ok"], false);
    EXPECT_THAT((*reply)["error"].get<std::string>(), HasSubstr("only Quorvel's own extension"));
    EXPECT_EQ(host.wait(), 1);
  }
  // The manifest path is the same as in the refused call above, so it is the add-on id that
  // decides.
  HostProcess firefox = start({"/usr/lib/mozilla/native-messaging-hosts/io.github.quorvel.quorvel.json",
                               "quorvel@quorvel.github.io"});
  EXPECT_EQ(firefox.ask({{"type", "services"}})["ok"], true);
}

// Warnings and notices go to standard error: standard output holds frames only.
TEST_F(HostRun, StandardOutputCarriesOnlyFrames) {
  // Replaces the fixture's configuration before the host starts. The unknown key gives the host
  // something to warn about while the catalogue stays usable.
  write_file(home.path() / "XDG_CONFIG_HOME/quorvel/quorvel.conf",
             "catalogue=" + catalogue.base_address() + "\nno such key=1\n");
  HostProcess host = start();
  EXPECT_EQ(host.ask({{"type", "services"}})["ok"], true);
  host.close_input();
  EXPECT_EQ(host.wait(), 0);
  EXPECT_EQ(host.unread_output(), "");
  EXPECT_THAT(host.error_text(), HasSubstr("quorvel-native-host: "));
  EXPECT_THAT(host.error_text(), HasSubstr("no such key"));
}

}  // namespace
}  // namespace quorvel::host::testing
