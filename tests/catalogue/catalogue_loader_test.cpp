/*
 * Runs load_catalogue against a loopback server and a fake window that write to one shared log, so
 * requests and window calls can be checked as a single sequence. One test fixes that sequence for
 * a good index and another for an index that cannot be fetched. The last feeds a table of
 * documents, from well formed to unreadable, and checks the cells each one leaves in its row.
 */
#include "catalogue/catalogue_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "catalogue_server.h"
#include "support/fake_window_controls.h"
#include "support/gbk_literal.h"

namespace quorvel::catalogue::testing {
namespace {

using quorvel::testing::FakeWindowControls;
using quorvel::testing::gbk;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The log entry of the label that announces the given count. The literal is written in UTF-8 and
// converted, because the window is given GBK bytes.
std::string label_entry(int count) {
  return "label " + gbk("ZR407已为您添加" + std::to_string(count) + "个接口");
}

// A complete document in which only the name varies, so the name alone tells which document filled
// a row.
std::string document(std::string_view name) {
  return R"({"Name":")" + std::string(name) +
         R"(","Author":"ZR407","Version":"1.0","API":{"Type":"POST","Data":"u=$Url$","API Path":"http://127.0.0.1/s"}})";
}

TEST(LoadCatalogue, CountsEachInterfaceBeforeFetchingItAndAddsRowsInIndexOrder) {
  CallLog log;
  // Entries in any letter case of Plug/; the documents always come from plug/.
  // The last element of the array has no comma after it, so it is no entry.
  CatalogueServer server(log,
                         "[\n  \"Plug/alpha.json\",\n  \"plug/beta.json\",\n  \"PLUG/gamma.json\",\n"
                         "  \"Plug/delta.json\"\n]",
                         {{"alpha.json", document("Alpha")},
                          {"beta.json", document("Beta")},
                          {"gamma.json", document("Gamma")},
                          {"delta.json", document("Delta")}});
  FakeWindowControls window(log);

  load_catalogue(window, server.base());

  // The label with the count comes before the fetch, so label 2 is already showing while beta.json
  // is requested. delta.json is served but must not be asked for. The filter drops other entries
  // such as cell writes, yet keeps "message", so a logged message would break the match.
  EXPECT_THAT(log.entries_starting_with({"delete", "fetch", "label", "append", "message"}),
              ElementsAre("delete rows", fetch_entry("PlugList.json"),                     //
                          label_entry(1), fetch_entry("plug/alpha.json"), "append row 0",  //
                          label_entry(2), fetch_entry("plug/beta.json"), "append row 1",   //
                          label_entry(3), fetch_entry("plug/gamma.json"), "append row 2"));
  ASSERT_EQ(window.rows.size(), 3u);
  const char* names[] = {"Alpha", "Beta", "Gamma"};
  for (int r = 0; r < 3; ++r) {
    const FakeWindowControls::Row& row = window.rows[r];
    // Rows are indexed from 0 but numbered from 1, so row 0 shows "1".
    EXPECT_EQ(row[0], std::to_string(r + 1));
    EXPECT_EQ(row[1], names[r]);
    EXPECT_EQ(row[2], "POST");
    EXPECT_EQ(row[3], "ZR407");
    EXPECT_EQ(row[4], "1.0");
    EXPECT_EQ(row[5], "u=$Url$");
    EXPECT_EQ(row[6], "http://127.0.0.1/s");
    EXPECT_EQ(row[7], "") << "the last column is never filled";
  }
}

TEST(LoadCatalogue, IndexThatCannotBeFetchedAddsNothingAndShowsNothing) {
  CallLog log;
  // The connection closes before any reply.
  CatalogueServer server(
      log, [](const quorvel::testing::RecordedRequest&) { return quorvel::testing::ScriptedReply{}; });
  FakeWindowControls window(log);

  load_catalogue(window, server.base());

  // The log is compared unfiltered: the list is cleared before the index is requested, and after
  // the failure no further call may reach the window.
  EXPECT_THAT(log.entries(), ElementsAre("delete rows", fetch_entry("PlugList.json")));
  EXPECT_THAT(window.rows, IsEmpty());
  EXPECT_EQ(window.text(control::interface_count), "");
}

// Columns 1 to 6 of a document's row: Name, Type, Author, Version, Data, API Path.
struct DocumentCase {
  // The name under plug/, used both for the index entry and for the served file.
  const char* file;
  std::optional<std::string> body;  // nothing: the server answers 404
  // This is the order of the columns, not of the JSON: Type stands before Author although it comes
  // from the API object.
  std::array<std::string, 6> cells;
};

// What a document that gives nothing readable leaves. Its row is still added and carries only its
// number.
const std::array<std::string, 6> no_cells{};

// The top-level fields and the API object fail separately. A closing brace within the API object,
// be it in the Data text or from a nested object, empties Type, Data and API Path, while Name,
// Author and Version stay. An API value that is no object does the same. Text that is not a whole
// JSON object gives nothing, so the truncated document loses even its Name. A numeric Version of 3
// is shown as "3".
std::vector<DocumentCase> document_cases() {
  return {
      {"plain.json",
       gbk(R"({"Name":"短网址甲","Author":"作者","Version":"1.0",)"
           R"("API":{"Type":"POST","Data":"url=$Url$","API Path":"http://127.0.0.1/a"}})"),
       {gbk("短网址甲"), "POST", gbk("作者"), "1.0", "url=$Url$", "http://127.0.0.1/a"}},
      {"many-lines.json",
       "{\r\n  \"Name\" : \"Lines\",\n  \"Author\" :\t\"me\" ,\n  \"Version\" : \"2\",\n"
       "  \"API\" : {\n    \"Type\" : \"GET\" ,\n    \"Data\" : \"?u=$Url$\",\n"
       "    \"API Path\" : \"http://127.0.0.1/b\"\n  }\n}\n",
       {"Lines", "GET", "me", "2", "?u=$Url$", "http://127.0.0.1/b"}},
      {"numeric-version.json",
       R"({"Name":"N","Author":"a","Version":3,"API":{"Type":"GET","Data":"d","API Path":"p"}})",
       {"N", "GET", "a", "3", "d", "p"}},
      {"api-first.json",
       R"({"API":{"API Path":"p","Data":"d","Type":"GET"},"Version":"1","Name":"First","Author":"a"})",
       {"First", "GET", "a", "1", "d", "p"}},
      {"no-api.json", R"({"Name":"NoApi","Author":"a","Version":"1"})", {"NoApi", "", "a", "1", "", ""}},
      {"brace-in-data.json",
       R"({"Name":"Brace","Author":"a","Version":"1","API":{"Type":"POST","Data":"{\"u\":\"$Url$\"}","API Path":"p"}})",
       {"Brace", "", "a", "1", "", ""}},
      {"nested-api.json",
       R"({"Name":"Nested","Author":"a","Version":"1","API":{"Type":"POST","Head":{"X":"1"},"Data":"d","API Path":"p"}})",
       {"Nested", "", "a", "1", "", ""}},
      {"api-string.json",
       R"({"Name":"S","Author":"a","Version":"1","API":"GET"})",
       {"S", "", "a", "1", "", ""}},
      {"api-number.json",
       R"({"Name":"Num","Author":"a","Version":"1","API":5})",
       {"Num", "", "a", "1", "", ""}},
      {"api-array.json",
       R"({"Name":"Arr","Author":"a","Version":"1","API":["GET","d","p"]})",
       {"Arr", "", "a", "1", "", ""}},
      {"api-null.json",
       R"({"Name":"Null","Author":"a","Version":"1","API":null})",
       {"Null", "", "a", "1", "", ""}},
      // The API object is cut from the compact text at the first `API":`.
      {"old-api-after.json",
       "{ \"Name\": \"n\",\n  \"API\": { \"Type\": \"GET\", \"Data\": \"$Url$\",\n \"API Path\": "
       "\"http://x/?u=\" },\n  \"OldAPI\": \"ignored\" }",
       {"n", "GET", "", "", "$Url$", "http://x/?u="}},
      {"old-api-first.json", R"({"OldAPI":"x","API":{"Type":"GET"}})", no_cells},
      {"missing.json", std::nullopt, no_cells},
      {"html.json", "<html><body>Not here</body></html>", no_cells},
      {"empty.json", "", no_cells},
      {"array-document.json", R"([{"Name":"InArray"}])", no_cells},
      {"truncated.json", R"({"Name":"Cut","API":{"Type":"GET")", no_cells},
  };
}

TEST(LoadCatalogue, EveryDocumentGivesARowWithWhatCanBeReadOfIt) {
  const std::vector<DocumentCase> cases = document_cases();
  std::string index = "[";
  std::vector<std::pair<std::string, std::string>> documents;
  for (const DocumentCase& c : cases) {
    // The comma follows the last entry as well, because an element without one is not taken as an
    // entry and the last case would be skipped.
    index += "\"Plug/" + std::string(c.file) + "\",\n";
    // A case without a body is left out of the served files but stays in the index, so its request
    // gets a 404. An empty body is different: it is served as an empty file.
    if (c.body) documents.emplace_back(c.file, *c.body);
  }
  index += "]";
  CallLog log;
  CatalogueServer server(log, index, documents);
  FakeWindowControls window(log);

  load_catalogue(window, server.base());

  // Stops the test on a wrong number of rows, since the loop below indexes the rows by case.
  ASSERT_EQ(window.rows.size(), cases.size());
  for (std::size_t r = 0; r < cases.size(); ++r) {
    SCOPED_TRACE(cases[r].file);
    const FakeWindowControls::Row& row = window.rows[r];
    EXPECT_EQ(row[0], std::to_string(r + 1));
    // Column 0 holds the row number, so column 1 belongs to cells[0] and column 6 to cells[5].
    for (int column = 1; column <= 6; ++column) EXPECT_EQ(row[column], cases[r].cells[column - 1]) << column;
    EXPECT_EQ(row[7], "");
  }
  // The window holds the bare text, so the six characters of "label " are cut off the log form.
  // The last label counts all the cases, unreadable documents included.
  EXPECT_EQ(window.text(control::interface_count), label_entry(static_cast<int>(cases.size())).substr(6));
  EXPECT_THAT(log.entries_starting_with({"message"}), IsEmpty());
}

}  // namespace
}  // namespace quorvel::catalogue::testing
