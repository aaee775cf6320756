// Keeps the links a batch prints on a thread of its own: the next address
// goes out while the last links are written. What the history has to tell
// reaches standard error from the batch's own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/standard_streams.h"
#include "history/history_entry.h"
#include "history/history_store.h"

namespace quorvel::cli {

class HistoryWriter {
 public:
  // A link waits at most this long for others to share its write; a
  // gathering this large is written at once.
  static constexpr std::chrono::milliseconds gathering_time{20};
  static constexpr std::size_t full_gathering = 256;

  HistoryWriter(history::Store& store, StandardError& errors);
  // Writes every link handed in before it returns.
  ~HistoryWriter();
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  // Also reports what earlier writes had to tell.
  void keep(history::NewEntry entry);

 private:
  void write_all();
  // Notices and errors of one write.
  std::vector<std::string> write(const std::vector<history::NewEntry>& entries);
  void report_messages();

  history::Store& store_;
  StandardError& errors_;
  std::mutex mutex_;
  std::condition_variable waiting_;
  std::deque<history::NewEntry> queue_;
  std::vector<std::string> messages_;  // notices and errors, in the order they came
  bool closing_ = false;
  std::thread writer_;  // last: started once everything it uses exists
};

}  // namespace quorvel::cli
