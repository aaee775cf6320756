/*
 * Feeds a loader hostile index entries and documents over loopback HTTP and checks that it stays
 * with the catalogue host and still gives one row per entry. A CatalogueServer serves the index
 * and the documents, load_catalogue fills a FakeWindowControls from its base address, and the rows
 * are compared with the input by position. The server and the window share one CallLog, which must
 * outlive both.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/catalogue_loader.h"
#include "catalogue_server.h"
#include "support/fake_window_controls.h"
#include "support/loopback_server.h"

namespace quorvel::catalogue::testing {
namespace {

using quorvel::testing::FakeWindowControls;
using ::testing::IsEmpty;

struct NameCase {
  std::string name;
  bool served;  // the catalogue host has a document under exactly this name
};

// Names that try to steer the request to `other` (host:port): userinfo,
// backslashes, network paths, absolute URLs, climbing out of the path,
// fragments, queries, escapes, header injection, quotes and bytes that are no GBK.
std::vector<NameCase> hostile_names(const std::string& other) {
  // The header injection uses lone carriage returns because a line feed cannot be part of a name
  // in the index. A quote inside a name survives the scan as long as no comma follows it.
  return {
      {"sub/dir/x.json", true},
      {"a%20b.json", true},
      {"@" + other + "/x.json", false},
      {"user:pass@" + other + "/x.json", false},
      {"\\\\" + other + "\\x.json", false},
      {"//" + other + "/x.json", false},
      {"http://" + other + "/x.json", false},
      {"../../../../../..//" + other + "/x.json", false},
      {"..\\..\\..\\..\\..\\..\\\\" + other + "\\x.json", false},
      {"#@" + other + "/x.json", false},
      {"?@" + other + "/x.json", false},
      {" http://" + other + "/", false},
      {"%2F%2F" + other + "%2Fx.json", false},
      {"%40" + other + "/x.json", false},
      {"x.json HTTP/1.1\rHost: " + other + "\r", false},
      {"a\"@" + other + "/b\".json", false},
      {"'@" + other + "'", false},
      {"\xFF\xFE@" + other + "/\x80\x81", false},
      {"\x81", false},
  };
}

TEST(HostileInput, NoIndexEntryMakesTheLoaderAskAnotherHost) {
  quorvel::testing::LoopbackServer other_host(quorvel::testing::serve_files({}));
  const std::string other = "127.0.0.1:" + std::to_string(other_host.port());
  const std::vector<NameCase> names = hostile_names(other);

  std::string index;
  std::vector<std::pair<std::string, std::string>> documents;
  for (const NameCase& c : names) {
    index += "\"Plug/" + c.name + "\",\n";
    if (c.served) documents.emplace_back(c.name, R"({"Name":"served"})");
  }
  CallLog log;
  CatalogueServer catalogue(log, index, documents);
  FakeWindowControls window(log);

  load_catalogue(window, catalogue.base());

  // The rows alone could not show a stray request: the other host has no files to serve, so the
  // row would stay blank either way. Its request list does show it.
  EXPECT_THAT(other_host.requests(), IsEmpty());
  ASSERT_EQ(window.rows.size(), names.size());
  for (std::size_t r = 0; r < names.size(); ++r) {
    SCOPED_TRACE(names[r].name);
    EXPECT_EQ(window.rows[r][0], std::to_string(r + 1));
    EXPECT_EQ(window.rows[r][1], names[r].served ? "served" : "");
  }
}

// For example, nested(3, "1") gives [[[1]]]. The brackets balance, so depth alone makes the text
// hard to read.
std::string nested(int depth, std::string_view inner) {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(HostileInput, DocumentsThatStrainTheReaderStillGiveRows) {
  const std::string huge(4 << 20, 'x');
  const std::vector<std::pair<std::string, std::string>> documents = {
      {"deep.json", nested(200000, "1")},
      {"deep-member.json", R"({"Name":"Deep","Extra":)" + nested(200000, "") + "}"},
      {"deep-api.json", R"({"Name":"DeepApi","API":{"Type":"GET","Data":)" + nested(200000, "") + "}}"},
      {"huge.json",
       R"({"Name":")" + huge + R"(","API":{"Type":"GET","Data":")" + huge + R"(","API Path":"p"}})"},
      {"unclosed-string.json", R"({"Name":")" + huge},
      {"binary.json", std::string("\x01\x02\xFF\xFE{\"Name\":\x00\"Z\"}", 17)},
  };
  std::string index;
  // The index follows the order of the documents, and the row numbers used below depend on it: 3
  // is huge.json.
  for (const auto& [file, body] : documents) index += "\"Plug/" + file + "\",";
  CallLog log;
  CatalogueServer catalogue(log, index, documents);
  FakeWindowControls window(log);

  load_catalogue(window, catalogue.base());

  ASSERT_EQ(window.rows.size(), documents.size());
  for (std::size_t r = 0; r < documents.size(); ++r) EXPECT_EQ(window.rows[r][0], std::to_string(r + 1));
  // Nesting beyond the reader's limit, an unclosed string and binary bytes are
  // no document: their rows hold only their numbers.
  const FakeWindowControls::Row number_only_cells{};
  // Row 3 is left out because huge.json is large but well formed. In deep-member.json and
  // deep-api.json a readable Name comes before the deep part, and even so the row shows none of
  // it: a document is taken whole or not at all.
  for (const std::size_t r : {0u, 1u, 2u, 4u, 5u}) {
    SCOPED_TRACE(documents[r].first);
    // The comparison starts at the second cell, because the first holds the row number.
    EXPECT_TRUE(std::equal(window.rows[r].begin() + 1, window.rows[r].end(), number_only_cells.begin() + 1));
  }
  const FakeWindowControls::Row& huge_row = window.rows[3];
  // Comparing sizes means that a failure prints two numbers and not four megabytes of text.
  EXPECT_EQ(huge_row[1].size(), huge.size());
  EXPECT_EQ(huge_row[2], "GET");
  EXPECT_EQ(huge_row[5].size(), huge.size());
  EXPECT_EQ(huge_row[6], "p");
}

}  // namespace
}  // namespace quorvel::catalogue::testing
