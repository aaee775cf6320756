// Several writers on one file at once, as the window and quorvel-cli batches
// are: every row arrives, none twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <thread>

#include "history/history_fixture.h"

namespace quorvel::history {
namespace {

using testing::HistoryFolder;
using testing::sample_entry;

// Every writer here numbers its rows from 0 to 199, so expect_every_row_once can work out the
// total: three writers make 600 rows.
constexpr int rows_per_writer = 200;

// Returns how many adds failed.
int write_rows(const std::filesystem::path& file, const std::string& writer) {
  // Each caller opens a Store of its own, so writers meet only at the file, not inside one shared
  // object.
  Store store(file);
  int failed = 0;
  for (int n = 0; n < rows_per_writer; ++n)
    if (const auto added = store.add(sample_entry("https://example.com/" + writer + "/" + std::to_string(n)));
        !added.ok()) {
      // Only the first refusal is put into words; the rest are counted, so a file that refuses
      // everything does not print 200 messages.
      if (failed == 0) ADD_FAILURE() << writer << ": " << added.error;
      ++failed;
    }
  for (const auto& notice : store.take_notices()) ADD_FAILURE() << writer << " told: " << notice;
  return failed;
}

// Two counts work together: a lost row makes the total too small, and a row written twice makes
// the distinct set smaller than the list. With three writers both must be 600. Call it only when
// all the writers have finished.
void expect_every_row_once(const std::filesystem::path& file, const std::vector<std::string>& writers) {
  Store store(file);
  const std::vector<std::string> addresses = testing::all_long_addresses(store);
  const std::set<std::string> distinct(addresses.begin(), addresses.end());
  EXPECT_EQ(addresses.size(), writers.size() * rows_per_writer);
  EXPECT_EQ(distinct.size(), addresses.size());
  for (const std::string& writer : writers)
    EXPECT_TRUE(
        distinct.contains("https://example.com/" + writer + "/" + std::to_string(rows_per_writer - 1)));
  EXPECT_TRUE(store.take_notices().empty());
}

TEST(HistoryWriters, ThreadsWithTheirOwnConnections) {
  HistoryFolder folder;
  // Sized before the threads start, so the vector never moves its elements and each thread writes
  // its own without a lock.
  std::vector<int> failures(3, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] { failures[t] = write_rows(folder.file(), "thread" + std::to_string(t)); });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(3, 0));
  expect_every_row_once(folder.file(), {"thread0", "thread1", "thread2"});
}

TEST(HistoryWriters, ThreadsSharingOneStore) {
  HistoryFolder folder;
  // Both threads call add on this one object with no lock of their own. What add returns is not
  // looked at; a lost row shows in the count of 400.
  Store store(folder.file());
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      for (int n = 0; n < rows_per_writer; ++n)
        store.add(sample_entry("https://example.com/shared" + std::to_string(t) + "/" + std::to_string(n)));
    });
  for (auto& thread : threads) thread.join();
  expect_every_row_once(folder.file(), {"shared0", "shared1"});
}

// Both processes start on a file that does not exist yet, so they also race
// to create it and its tables.
TEST(HistoryWriters, ProcessesStartingOnANewFile) {
  HistoryFolder folder;
  std::vector<pid_t> children;
  for (const char* writer : {"process0", "process1"}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs none of the destructors or exit handlers copied
    // from the parent. An exit status keeps only eight bits, so the count is capped: 200 failures
    // are told as 100.
    if (child == 0) _exit(std::min(write_rows(folder.file(), writer), 100));
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this must hold before WEXITSTATUS means
    // anything.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  expect_every_row_once(folder.file(), {"process0", "process1"});
}

}  // namespace
}  // namespace quorvel::history
