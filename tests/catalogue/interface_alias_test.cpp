// An interface document's optional Alias text travels beside its row, like
// its charset, and never as a column.
#include <gtest/gtest.h>

#include "catalogue/interface_row.h"
#include "support/fake_window_controls.h"

namespace quorvel::catalogue {
namespace {

TEST(InterfaceAlias, KeptBesideTheRowWhenTheDocumentHasOne) {
  testing::FakeWindowControls window;
  script::JsonObject document_json;
  script::JsonObject api_json;
  append_interface_row(window, document_json, api_json,
                       R"({"Name":"a","API":{"Type":"GET","Data":"$Url$","API Path":"https://a.test/?u=",)"
                       R"("Alias":"&shorturl=$Alias$"}})");
  append_interface_row(window, document_json, api_json,
                       R"({"Name":"b","API":{"Type":"GET","Data":"$Url$","API Path":"https://b.test/?u="}})");
  ASSERT_EQ(window.rows.size(), 2u);
  EXPECT_EQ(window.request_alias(control::interface_list, 0), "&shorturl=$Alias$");
  EXPECT_EQ(window.request_alias(control::interface_list, 1), "");
  for (const auto& row : window.rows) EXPECT_EQ(row[interface_column::spare], "");
}

}  // namespace
}  // namespace quorvel::catalogue
