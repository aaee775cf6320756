// The store's operations on a healthy file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "history/history_fixture.h"

namespace quorvel::history {
namespace {

using testing::all_long_addresses;
using testing::HistoryFolder;
using testing::sample_entry;

// Searches with no starting id and a limit of 1000, far above the rows any test here searches, so
// the result is every match, newest first. A failed search is reported but still returns a list.
std::vector<std::string> found(Store& store, const std::string& text) {
  const auto page = store.page({text, std::nullopt, 1000});
  EXPECT_TRUE(page.ok()) << page.error;
  std::vector<std::string> addresses;
  for (const Entry& entry : page.value) addresses.push_back(entry.long_address);
  return addresses;
}

TEST(HistoryStore, ReadsOfAMissingFileFindNothingAndCreateNothing) {
  HistoryFolder folder;
  Store store(folder.file());
  EXPECT_EQ(store.count().value, 0);
  EXPECT_TRUE(store.page({}).value.empty());
  // Removing from a history that does not exist is no error, just as counting gives 0.
  EXPECT_TRUE(store.remove(1).ok());
  store.open_existing();
  // The folder is checked rather than the file, so even an empty folder left behind would fail the
  // test.
  EXPECT_FALSE(std::filesystem::exists(folder.folder()));
  EXPECT_TRUE(store.take_notices().empty());
}

// Opened ahead of the first write, the file takes that write as before.
TEST(HistoryStore, AFileOpenedAheadTakesTheNextWrite) {
  HistoryFolder folder;
  // The unnamed store closes at the end of the statement, so the next one finds an existing file
  // to open ahead.
  ASSERT_TRUE(Store(folder.file()).add(sample_entry("https://example.com/1")).ok());
  Store store(folder.file());
  store.open_existing();
  ASSERT_TRUE(store.add(sample_entry("https://example.com/2")).ok());
  EXPECT_EQ(all_long_addresses(store),
            (std::vector<std::string>{"https://example.com/2", "https://example.com/1"}));
}

TEST(HistoryStore, FirstWriteMakesAPrivateFolderAndFile) {
  HistoryFolder folder;
  Store store(folder.file());
  ASSERT_TRUE(store.add(sample_entry("https://example.com/")).ok());
  struct stat file_status {};
  struct stat folder_status {};
  ASSERT_EQ(stat(folder.file().c_str(), &file_status), 0);
  ASSERT_EQ(stat(folder.folder().c_str(), &folder_status), 0);
  // With the common umask of 022, default creation would give 0644 and 0755, readable by others.
  // The store must narrow both to the owner.
  EXPECT_EQ(file_status.st_mode & 0777, 0600u);
  EXPECT_EQ(folder_status.st_mode & 0777, 0700u);
  EXPECT_EQ(testing::user_version(folder.file()), 1);
}

TEST(HistoryStore, KeepsEveryFieldAndGivesNewIds) {
  HistoryFolder folder;
  Store store(folder.file());
  // Text outside ASCII in the address and the service shows that UTF-8 comes back unchanged.
  NewEntry entry = sample_entry("https://例子.example/路径?q=1", "https://s.example/x", "新浪");
  entry.method = "POST";
  const auto first = store.add(entry);
  const auto second = store.add(sample_entry("https://example.org/"));
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_GT(second.value, first.value);

  const auto page = store.page({});
  ASSERT_EQ(page.value.size(), 2u);
  // Pages run newest first, so the row added first is at index 1.
  const Entry& kept = page.value[1];
  EXPECT_EQ(kept.id, first.value);
  EXPECT_EQ(kept.time, entry.time);
  EXPECT_EQ(kept.long_address, entry.long_address);
  EXPECT_EQ(kept.short_link, entry.short_link);
  EXPECT_EQ(kept.service, entry.service);
  EXPECT_EQ(kept.api_path, entry.api_path);
  EXPECT_EQ(kept.method, "POST");
  EXPECT_FALSE(kept.verification.has_value());
}

TEST(HistoryStore, PagesByKeysetNewestFirstEachRowOnce) {
  HistoryFolder folder;
  Store store(folder.file());
  for (int n = 0; n < 25; ++n)
    ASSERT_TRUE(store.add(sample_entry("https://example.com/" + std::to_string(n))).ok());
  std::vector<std::string> seen;
  // Ten rows at a time over 25 gives 24 to 15, then 14 to 5, then 4 to 0, and a fourth, empty page
  // ends the loop.
  PageQuery query{{}, std::nullopt, 10};
  for (;;) {
    const auto page = store.page(query);
    ASSERT_TRUE(page.ok());
    if (page.value.empty()) break;
    for (const Entry& entry : page.value) seen.push_back(entry.long_address);
    // The last row on a page is its oldest, and the next page takes only rows with smaller ids. If
    // that row were included again, seen would hold duplicates and differ from the full list.
    query.before_id = page.value.back().id;
  }
  EXPECT_EQ(seen, all_long_addresses(store));
  ASSERT_EQ(seen.size(), 25u);
  EXPECT_EQ(seen.front(), "https://example.com/24");
  EXPECT_EQ(seen.back(), "https://example.com/0");
}

TEST(HistoryStore, SearchFindsTextInAddressLinkOrServiceIgnoringAsciiCase) {
  HistoryFolder folder;
  Store store(folder.file());
  store.add(sample_entry("https://Shop.example/50%_off", "https://s.example/1", "da.gd"));
  // Differs from the first row where that one has % and _. As an unescaped LIKE pattern, 50%_off
  // would match this row too, with % taking x and _ taking y.
  store.add(sample_entry("https://shop.example/50xyoff", "https://s.example/2", "da.gd"));
  store.add(sample_entry("https://example.com/a\\b", "https://TINY.example/3", "is.gd"));
  store.add(sample_entry("https://example.com/ÄRGER", "https://s.example/4", "v.gd"));

  struct Case {
    std::string text;
    std::vector<std::string> expected;  // newest first
  };
  const std::vector<Case> cases = {
      {"SHOP.example", {"https://shop.example/50xyoff", "https://Shop.example/50%_off"}},
      {"50%_off", {"https://Shop.example/50%_off"}},  // % and _ match only themselves
      {"%", {"https://Shop.example/50%_off"}},
      {"_", {"https://Shop.example/50%_off"}},
      {"a\\b", {"https://example.com/a\\b"}},
      {"tiny", {"https://example.com/a\\b"}},   // in the short link
      {"IS.GD", {"https://example.com/a\\b"}},  // in the service
      {"da.gd/s", {}},                          // the API path is not searched
      {"ärger", {}},                            // case folding is ASCII only
      {"ÄRGER", {"https://example.com/ÄRGER"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(found(store, c.text), c.expected) << c.text;
    // count has to apply the same matching as page, so both are checked for each text.
    EXPECT_EQ(store.count(c.text).value, static_cast<std::int64_t>(c.expected.size())) << c.text;
  }
  EXPECT_EQ(store.count().value, 4);
}

TEST(HistoryStore, RemovesOneRowOrAllAndNeverReusesAnId) {
  HistoryFolder folder;
  Store store(folder.file());
  const std::int64_t first = store.add(sample_entry("https://example.com/1")).value;
  const std::int64_t second = store.add(sample_entry("https://example.com/2")).value;
  EXPECT_TRUE(store.remove(second).value);
  // The second removal succeeds as a call but reports false, because no row had that id any more.
  EXPECT_FALSE(store.remove(second).value);
  // The removed row had the highest id. Numbering by the highest remaining id plus one would hand
  // out the same number again, and an id held from before would then point at another link.
  EXPECT_GT(store.add(sample_entry("https://example.com/3")).value, second);
  EXPECT_EQ(all_long_addresses(store),
            (std::vector<std::string>{"https://example.com/3", "https://example.com/1"}));

  const auto cleared = store.clear();
  ASSERT_TRUE(cleared.ok());
  // The count of rows cleared: links 1 and 3, as link 2 was already removed.
  EXPECT_EQ(cleared.value, 2);
  EXPECT_EQ(store.count().value, 0);
  EXPECT_FALSE(store.remove(first).value);
}

TEST(HistoryStore, StoresAVerificationOutcome) {
  HistoryFolder folder;
  Store store(folder.file());
  const std::int64_t id = store.add(sample_entry("https://example.com/")).value;
  EXPECT_TRUE(store.set_verification(id, "leads to the long address").value);
  // An id without a row changes nothing and gives false; the page read below still shows the first
  // outcome.
  EXPECT_FALSE(store.set_verification(id + 1, "x").value);
  EXPECT_EQ(store.page({}).value.at(0).verification, "leads to the long address");
}

TEST(HistoryStore, AddsSeveralInOneGoInOrderWithTheirVerification) {
  HistoryFolder folder;
  Store store(folder.file());
  std::vector<NewEntry> entries{sample_entry("https://example.com/1"), sample_entry("https://example.com/2")};
  entries[1].verification = "matches";
  // One id comes back for each entry. An empty list is accepted as well and gives no ids.
  EXPECT_EQ(store.add_all(entries).value.size(), 2u);
  EXPECT_TRUE(store.add_all({}).value.empty());
  const auto kept = store.page({}).value;
  ASSERT_EQ(kept.size(), 2u);
  // The second entry comes out first because it was given the higher id, which shows that the list
  // was added in order.
  EXPECT_EQ(kept[0].long_address, "https://example.com/2");
  EXPECT_EQ(kept[0].verification, "matches");
  EXPECT_EQ(kept[1].verification, std::nullopt);
}

TEST(HistoryStore, ForEachStopsWhenTold) {
  HistoryFolder folder;
  Store store(folder.file());
  for (int n = 0; n < 5; ++n) store.add(sample_entry("https://example.com/" + std::to_string(n)));
  int visits = 0;
  // The first visit compares 1 < 2 and goes on, the second 2 < 2 and stops, so three of the five
  // rows are not visited. Stopping early still counts as success.
  const auto visited = store.for_each([&](const Entry&) { return ++visits < 2; });
  EXPECT_TRUE(visited.ok());
  EXPECT_EQ(visits, 2);
}

TEST(HistoryStore, OffKeepsNothingAndOpensNoFile) {
  HistoryFolder folder;
  // The second argument turns the history off from the start. Unlike a missing file, which counts
  // as 0 rows, an off history makes count fail.
  Store store(folder.file(), false);
  EXPECT_TRUE(store.is_off());
  EXPECT_FALSE(store.add(sample_entry("https://example.com/")).ok());
  EXPECT_FALSE(store.count().ok());
  EXPECT_FALSE(std::filesystem::exists(folder.folder()));
  EXPECT_TRUE(store.take_notices().empty());  // the user chose it: nothing to tell
}

}  // namespace
}  // namespace quorvel::history
