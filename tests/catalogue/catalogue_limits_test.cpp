// The catalogue's requests are bounded: a document over the size limit gives
// the row a failed fetch gives, one at the limit is read as any other, and an
// index over the limit is an index that could not be had.
#include <gtest/gtest.h>

#include "catalogue/catalogue_loader.h"
#include "catalogue_server.h"
#include "http/http_request.h"
#include "support/fake_window_controls.h"

namespace quorvel::catalogue::testing {
namespace {

using quorvel::testing::FakeWindowControls;

constexpr std::size_t limit = http::catalogue_max_body_size;

// A document of exactly `size` bytes: JSON allows the trailing spaces.
std::string document_of_size(std::string_view name, std::size_t size) {
  std::string document =
      R"({"Name":")" + std::string(name) +
      R"(","Author":"a","Version":"1","API":{"Type":"GET","Data":"$Url$","API Path":"p"}})";
  document.resize(size, ' ');
  return document;
}

TEST(CatalogueLimits, ADocumentOverTheSizeLimitGivesTheRowOfAFailedFetch) {
  CallLog log;
  // 中 (D6 D0 in GBK) in a name is fetched as its UTF-8 form, percent-encoded.
  CatalogueServer server(log, "[\"Plug/at.json\",\"Plug/over.json\",\"Plug/\xD6\xD0.json\",]",
                         {{"at.json", document_of_size("At", limit)},
                          {"over.json", document_of_size("Over", limit + 1)},
                          {"%E4%B8%AD.json", document_of_size("Middle", 200)}});
  FakeWindowControls window(log);

  load_catalogue(window, server.base());

  ASSERT_EQ(window.rows.size(), 3u);
  EXPECT_EQ(window.rows[0][1], "At");
  EXPECT_EQ(window.rows[0][2], "GET");
  const FakeWindowControls::Row number_only = {"2", "", "", "", "", "", "", ""};
  EXPECT_EQ(window.rows[1], number_only);
  EXPECT_EQ(window.rows[2][1], "Middle");
}

TEST(CatalogueLimits, AnIndexOverTheSizeLimitAddsNothing) {
  CallLog log;
  std::string index = "[\"Plug/a.json\",";
  index.resize(limit + 1, ' ');
  CatalogueServer server(log, index, {{"a.json", document_of_size("A", 200)}});
  FakeWindowControls window(log);

  load_catalogue(window, server.base());

  EXPECT_TRUE(window.rows.empty());
  EXPECT_EQ(server.server().requests().size(), 1u);
}

}  // namespace
}  // namespace quorvel::catalogue::testing
