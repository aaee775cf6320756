/*
 * Pins down how document names are cut out of an index by pattern and not by parsing JSON. A name
 * starts after a quote and Plug/ in any letter case and runs to the first quote directly followed
 * by a comma, with no line feed in between. The table pairs index texts with the names expected,
 * in order and with repeats kept.
 */
#include "catalogue/index_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gbk_literal.h"

namespace quorvel::catalogue {
namespace {

using quorvel::testing::gbk;

struct IndexCase {
  const char* what;
  std::string index;
  std::vector<std::string> names;
};

TEST(InterfaceFileNames, AnEntryIsPlugSlashANameAQuoteAndAComma) {
  const IndexCase cases[] = {
      {"two entries", R"(["Plug/a.json","Plug/b.json",])", {"a.json", "b.json"}},
      {"a JSON array drops its last element", R"(["Plug/a.json", "Plug/b.json"])", {"a.json"}},
      {"the prefix in any letter case", "\"plug/a\",\"PLUG/b\",\"pLuG/c\",", {"a", "b", "c"}},
      {"a repeated entry counts twice", R"("Plug/a","Plug/a",)", {"a", "a"}},
      {"a quote without a comma belongs to the name", R"("Plug/a" b.json",)", {"a\" b.json"}},
      {"the shortest name from the first Plug/", R"("Plug/x/Plug/y.json",)", {"x/Plug/y.json"}},
      {"a quote followed by a space or brace ends nothing", R"({"k":"Plug/a.json" ,"Plug/b.json"})", {}},
      {"a line feed cannot be part of a name", "\"Plug/a\n.json\",\"Plug/b\",", {"b"}},
      {"a carriage return can", "\"Plug/a\r.json\",", {"a\r.json"}},
      {"escaped quotes stay in the name", R"("Plug/say \"hi\".json",)", {R"(say \"hi\".json)"}},
      {"an empty name", R"("Plug/",)", {""}},
      {"names in GBK come back unchanged", gbk("\"Plug/短网址.json\","), {gbk("短网址.json")}},
      {"no entry", "not an index", {}},
      {"an empty index", "", {}},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An index without entries gives an empty list and not an empty optional, so the "no entry"
    // and "an empty index" cases must pass this check too.
    const auto names = interface_file_names(c.index);
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(std::vector<std::string>(names->begin(), names->end()), c.names);
  }
}

}  // namespace
}  // namespace quorvel::catalogue
