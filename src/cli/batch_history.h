// A batch's side of the history writer: the links it prints are written on
// the writer's thread while the next address goes out, and what the history
// has to tell reaches standard error from the batch's own thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "front/standard_streams.h"
#include "history/history_entry.h"
#include "history/history_store.h"
#include "history/history_writer.h"

namespace quorvel::cli {

class BatchHistory {
 public:
  BatchHistory(history::Store& store, front::StandardError& errors);
  // Writes every link kept, then reports what is left to tell.
  ~BatchHistory();
  BatchHistory(const BatchHistory&) = delete;
  BatchHistory& operator=(const BatchHistory&) = delete;

  // Also reports what earlier writes had to tell.
  void keep(history::NewEntry entry);

 private:
  void report_messages();

  front::StandardError& errors_;
  std::mutex mutex_;
  std::vector<std::string> messages_;  // in the order told
  history::Writer writer_;             // last: started once everything it tells to exists
};

}  // namespace quorvel::cli
