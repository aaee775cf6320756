// quorvel-cli shorten with many links: a text with its links replaced, CSV in
// and out, several requests at a time, tracking parameters, exit statuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "cli/cli_process.h"
#include "cli/echoing_service.h"
#include "support/loopback_catalogue.h"

namespace quorvel::cli::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Works out the link to expect for an address, the prefix followed by the percent-encoded bytes,
// so the tests need no table of address and link pairs.
std::string link_for(std::string_view address) { return short_link_prefix + percent_encoded(address); }

// Binary mode keeps \r\n as written. The unnamed stream is destroyed at the end of its statement,
// so the file is flushed and closed before a child process opens the path.
std::string write_scratch(const std::string& name, std::string_view bytes) {
  const std::string path = scratch_folder("many_links") + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

class ManyLinks : public ::testing::Test {
 protected:
  // Leaves check_links off, so run_cli passes --no-verify and the check column of CSV output stays
  // empty.
  CliResult cli(std::vector<std::string> arguments, std::string input = "") {
    arguments.insert(arguments.begin(), {"--catalogue", catalogue.base_address()});
    return run_cli({.arguments = arguments, .input = std::move(input)});
  }
  // Copies the targets in recorded order, across every run made so far within one test.
  std::vector<std::string> targets() const {
    std::vector<std::string> sent;
    for (const auto& request : service.requests()) sent.push_back(request.target);
    return sent;
  }

  // Built before the catalogue, which needs its address.
  EchoingService service;
  // UTF-8 is declared because the tests hold Chinese addresses and link_for encodes the UTF-8
  // bytes of the literals.
  quorvel::testing::LoopbackCatalogue catalogue{
      {{"Wide", "GET", "$Url$", service.address("/s?u="), "UTF-8"}}};
};

TEST_F(ManyLinks, TextComesBackWithEachLinkReplacedAndEveryOtherByteKept) {
  // The links end before the full-width comma and bracket, before the full stop after z=1 and
  // before the exclamation mark. CRLF, the indent and the missing final newline must survive too.
  const std::string text =
      "第一条：https://a.example/x，第二条（https://b.example/fail）。\r\n"
      "  See https://c.example/y?z=1. And https://a.example/x!\n最后一行没有换行";
  const CliResult result = cli({"shorten", "--text"}, text);

  EXPECT_EQ(result.exit_status, 1);  // one link failed; the rest is still printed
  EXPECT_EQ(result.out, "第一条：" + link_for("https://a.example/x") +
                            "，第二条（https://b.example/fail）。\r\n  See " +
                            link_for("https://c.example/y?z=1") + ". And " + link_for("https://a.example/x") +
                            "!\n最后一行没有换行");
  EXPECT_THAT(result.err, HasSubstr("'https://b.example/fail': the service answered 500"));
  EXPECT_EQ(service.requests().size(), 3u);  // the repeated address went once
}

TEST_F(ManyLinks, TextFromAFileEveryLinkMadeIsStatusZero) {
  const std::string file =
      write_scratch("note.md", "- [站点](https://a.example/中文)\n- <https://b.example/>\n");
  // Two requests may overlap here, yet each link must land in its own place in the text.
  const CliResult result = cli({"shorten", "--parallel", "2", "--text", file});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "- [站点](" + link_for("https://a.example/中文") + ")\n- <" +
                            link_for("https://b.example/") + ">\n");
  // A file that cannot be read is a failure of the run, status 1, not the status 2 of wrong usage.
  EXPECT_EQ(cli({"shorten", "--text", file + ".missing"}).exit_status, 1);
}

TEST_F(ManyLinks, CsvInAndCsvOut) {
  // The address column is found by its heading, in capitals here, and not by position. The quoted
  // cell with a comma would shift the columns if rows were simply cut at commas.
  const std::string file =
      write_scratch("links.csv",
                    "name,URL\r\none,https://a.example/1\r\n\"two, quoted\",\"https://b.example/fail\"\r\n"
                    "three,https://c.example/3\r\n");
  const CliResult result = cli({"shorten", "--csv", file, "--format", "csv"});
  EXPECT_EQ(result.exit_status, 1);
  // Rows end in CRLF and out_lines() cuts at \n, so each expected string keeps its \r. The failed
  // row stays in place with short and check empty.
  EXPECT_EQ(result.out_lines(),
            (std::vector<std::string>{
                "long,short,check,error\r", "https://a.example/1," + link_for("https://a.example/1") + ",,\r",
                "https://b.example/fail,,,the service answered 500 Internal Server Error: 'no'\r",
                "https://c.example/3," + link_for("https://c.example/3") + ",,\r"}));

  const CliResult lines = cli({"shorten", "--csv", write_scratch("one.csv", "long\nhttps://a.example/1\n")});
  EXPECT_EQ(lines.exit_status, 0);
  EXPECT_EQ(lines.out, link_for("https://a.example/1") + "\n");

  // The first row is taken as the heading, so a file that starts with an address has no usable
  // column.
  const CliResult headless = cli({"shorten", "--csv", write_scratch("bad.csv", "https://a.example/1\n")});
  EXPECT_EQ(headless.exit_status, 1);
  EXPECT_THAT(headless.err, HasSubstr("no column named url, address or long"));
}

TEST_F(ManyLinks, CsvOutNeverStartsACellWithAFormula) {
  // A spreadsheet may run a cell that starts with @ as a formula; the apostrophe put in front
  // makes it text.
  const CliResult result =
      cli({"shorten", "--csv", write_scratch("formula.csv", "url\r\n@SUM(1+1)\r\n"), "--format", "csv"});
  ASSERT_EQ(result.out_lines().size(), 2u) << result.err;
  EXPECT_THAT(result.out_lines()[1], ::testing::StartsWith("'@SUM(1+1),"));
}

TEST_F(ManyLinks, TrackingParametersLeaveBeforeSending) {
  const CliResult result =
      cli({"shorten", "--strip-tracking", "https://a.example/x?utm_source=n&id=1&fbclid=2#top"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, link_for("https://a.example/x?id=1#top") + "\n");
  EXPECT_EQ(targets(), (std::vector<std::string>{"/s?u=" + percent_encoded("https://a.example/x?id=1#top")}));
}

// Addresses given one by one, as arguments or lines, go as a batch does.
TEST_F(ManyLinks, AddressesOneByOneWaitForABusyServiceAndGoOnceEach) {
  const std::string busy = "https://a.example/busy";
  const std::string other = "https://b.example/";
  // The busy address comes first and again last, so both output order and the single sending of a
  // repeated address are tested, once for each way of input.
  const struct {
    const char* given;
    std::vector<std::string> arguments;
    std::string input;
  } cases[] = {{"as arguments", {"shorten", busy, other, busy}, ""},
               {"on standard input", {"shorten"}, busy + "\n" + other + "\n" + busy + "\n"}};
  for (const auto& c : cases) {
    // The service lives through both cases and its record keeps growing; the count taken here
    // marks where this case's requests begin.
    const std::size_t before = service.requests().size();
    const CliResult result = cli(c.arguments, c.input);
    EXPECT_EQ(result.exit_status, 0) << c.given << ": " << result.err;
    EXPECT_EQ(result.out_lines(), (std::vector<std::string>{link_for(busy), link_for(other), link_for(busy)}))
        << c.given;
    // The busy address: its 429 and the request after the wait; the other once.
    const std::vector<std::string> all = targets();
    const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "/s?u=" + percent_encoded(busy)), 2) << c.given;
    EXPECT_EQ(sent.size(), 3u) << c.given;
  }
}

TEST_F(ManyLinks, TooManyAddressesSendNothing) {
  std::string csv = "url\n";
  // Runs from 0 to 10000 inclusive, which makes 10001 addresses, one over the limit. The batch is
  // then refused whole and not cut to size.
  for (int i = 0; i <= 10'000; ++i) csv += "https://a.example/" + std::to_string(i) + "\n";
  const CliResult result = cli({"shorten", "--csv", write_scratch("many.csv", csv)});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.err, HasSubstr("at most 10000 addresses"));
  EXPECT_TRUE(service.requests().empty());
}

// The values 0 and 17 for --parallel are both refused, and --text excludes --csv. The message may
// not hold a blank line, and nothing may reach the service.
TEST_F(ManyLinks, BadValuesAreUsageErrors) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"shorten", "--parallel", "0", "https://a.example/"},
        {"shorten", "--parallel", "17", "https://a.example/"},
        {"shorten", "--format", "xml", "https://a.example/"},
        {"shorten", "--text", "--csv", "x.csv"}}) {
    const CliResult result = cli(arguments);
    EXPECT_EQ(result.exit_status, 2) << arguments[1];
    EXPECT_THAT(result.err, Not(HasSubstr("\n\n")));
  }
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace quorvel::cli::testing
