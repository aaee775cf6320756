// The one writer every front end keeps links through: the order kept, a
// ticket's check written later, and what it tells when the file refuses.
#include "history/history_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>

#include "history/history_fixture.h"
#include "support/history_rows.h"

namespace quorvel::history {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::HistoryFolder;
using testing::sample_entry;

// What a writer told through its events, from its thread.
class Heard {
 public:
  WriterEvents events() {
    return {.written =
                [this](std::span<const std::int64_t> ids) {
                  const std::lock_guard lock(mutex_);
                  written_.insert(written_.end(), ids.begin(), ids.end());
                },
            .verified =
                [this](std::int64_t id, const std::string& outcome) {
                  const std::lock_guard lock(mutex_);
                  verified_.push_back(std::to_string(id) + " " + outcome);
                },
            .told =
                [this](const std::string& message) {
                  const std::lock_guard lock(mutex_);
                  told_.push_back(message);
                }};
  }
  std::vector<std::int64_t> written() const { return copy(written_); }
  std::vector<std::string> verified() const { return copy(verified_); }
  std::vector<std::string> told() const { return copy(told_); }

 private:
  template <typename T>
  T copy(const T& heard) const {
    const std::lock_guard lock(mutex_);
    return heard;
  }

  mutable std::mutex mutex_;
  std::vector<std::int64_t> written_;
  std::vector<std::string> verified_;
  std::vector<std::string> told_;
};

std::string link(int n) { return "https://example.com/" + std::to_string(n); }

void add_existing_link(const HistoryFolder& folder) {
  ASSERT_TRUE(Store(folder.file()).add(sample_entry(link(0))).ok());
}

// The tests' own pace: a store that gives up on a held lock at once, a writer that gives up soon.
constexpr std::chrono::milliseconds quick_busy_timeout{50};
constexpr WriterTiming quick{.retry_window = 500ms, .first_pause = 20ms, .longest_pause = 100ms};

TEST(HistoryWriter, KeepsLinksInOrderInGatheringsAndWritesAChecksOutcomeLater) {
  HistoryFolder folder;
  Store store(folder.file());
  Heard heard;
  std::vector<Ticket> tickets;
  {
    Writer writer(store, heard.events());
    for (int n = 1; n <= 600; ++n) tickets.push_back(writer.keep(sample_entry(link(n))));
    writer.set_verification(tickets[4], "leads_elsewhere");
    writer.set_verification(Ticket(), "no link");
    writer.wait_until_written();
    EXPECT_EQ(tickets[599].id(), 600);
    // Kept after the wait, written before the writer is gone.
    writer.keep(sample_entry(link(601)));
  }
  EXPECT_EQ(tickets[0].id(), 1);
  std::vector<std::int64_t> ids(601);
  std::iota(ids.begin(), ids.end(), 1);
  EXPECT_EQ(heard.written(), ids);
  EXPECT_THAT(heard.verified(), ElementsAre("5 leads_elsewhere"));
  EXPECT_TRUE(heard.told().empty());

  const auto newest = store.page({"", std::nullopt, 601}).value;
  ASSERT_EQ(newest.size(), 601u);
  EXPECT_EQ(newest.front().long_address, link(601));
  EXPECT_EQ(newest.back().long_address, link(1));
  EXPECT_EQ(newest[601 - 5].verification, "leads_elsewhere");
}

// Another program holds the file longer than the busy timeout: the rows and
// the check wait and are written once it lets go, and nothing is told.
TEST(HistoryWriter, RowsRefusedForAWhileAreWrittenOnceTheFileIsFree) {
  HistoryFolder folder;
  add_existing_link(folder);
  quorvel::testing::HeldWriteLock other_program(folder.file());
  Store store(folder.file(), true, quick_busy_timeout);
  Heard heard;
  Writer writer(store, heard.events(), {.retry_window = 60s, .first_pause = 20ms, .longest_pause = 100ms});
  std::vector<Ticket> tickets;
  for (int n = 1; n <= 20; ++n) tickets.push_back(writer.keep(sample_entry(link(n))));
  writer.set_verification(tickets[0], "matches");
  std::this_thread::sleep_for(400ms);
  EXPECT_FALSE(tickets[0].id());
  other_program.release();
  writer.wait_until_written();
  EXPECT_EQ(store.count().value, 21);
  EXPECT_EQ(tickets[19].id(), 21);
  EXPECT_THAT(heard.verified(), ElementsAre("2 matches"));
  EXPECT_TRUE(heard.told().empty()) << heard.told().front();
}

// The one rule for both front ends: each thing the store noticed is told once,
// a write that failed for good is told once with what it lost, unless the
// store has already said it keeps nothing; nothing else is told.
struct Refusal {
  const char* name;
  // Makes the fault; what it returns is held while the writer runs.
  std::function<std::shared_ptr<void>(const HistoryFolder&)> make;
  std::vector<std::string> told;  // each a part of one line told, in order
  std::int64_t rows_after;        // in the file once the fault is gone
};

const Refusal refusals[] = {
    {"no place for the file",
     [](const HistoryFolder& folder) {
       quorvel::testing::write_file(folder.folder().parent_path(), "a file where the folder should be");
       return nullptr;
     },
     {"history is off for this run"},
     0},
    {"a damaged file",
     [](const HistoryFolder& folder) {
       quorvel::testing::write_file(folder.file(), "not a database at all");
       return nullptr;
     },
     {"history.sqlite3.damaged-"},
     3},
    {"a newer program's file",
     [](const HistoryFolder& folder) {
       add_existing_link(folder);
       testing::run_sql(folder.file(), "PRAGMA user_version = 9;");
       return nullptr;
     },
     {"comes from a newer version of Quorvel"},
     1},
    {"a -wal that is a symbolic link",
     [](const HistoryFolder& folder) {
       add_existing_link(folder);
       quorvel::testing::write_file(folder.folder() / "elsewhere", "");
       std::filesystem::create_symlink(folder.folder() / "elsewhere", folder.file().string() + "-wal");
       return nullptr;
     },
     {"history is off for this run"},
     1},
    {"another program's lock held past the retry window",
     [](const HistoryFolder& folder) -> std::shared_ptr<void> {
       add_existing_link(folder);
       return std::make_shared<quorvel::testing::HeldWriteLock>(folder.file());
     },
     {"database is locked; 2 link(s) not kept in the history",
      "database is locked; 1 link(s) not kept in the history"},
     1},
};

TEST(HistoryWriter, TellsEachRefusalOnceWithWhatItLost) {
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    HistoryFolder folder;
    std::shared_ptr<void> held = refusal.make(folder);
    Heard heard;
    {
      Store store(folder.file(), true, quick_busy_timeout);
      Writer writer(store, heard.events(), quick);
      const Ticket first = writer.keep(sample_entry(link(1)));
      writer.keep(sample_entry(link(2)));
      writer.wait_until_written();
      writer.set_verification(first, "matches");
      writer.keep(sample_entry(link(3)));
    }
    const std::vector<std::string> told = heard.told();
    ASSERT_EQ(told.size(), refusal.told.size()) << ::testing::PrintToString(told);
    for (std::size_t n = 0; n < told.size(); ++n) EXPECT_THAT(told[n], HasSubstr(refusal.told[n]));
    held.reset();
    std::error_code no_folder;
    std::filesystem::remove(folder.file().string() + "-wal", no_folder);
    if (refusal.rows_after > 0) {
      EXPECT_EQ(Store(folder.file()).count().value, refusal.rows_after);
    }
  }
}

}  // namespace
}  // namespace quorvel::history
