#include "cli/history_writer.h"

#include <iterator>

namespace quorvel::cli {

HistoryWriter::HistoryWriter(history::Store& store, StandardError& errors)
    : store_(store), errors_(errors), writer_([this] { write_all(); }) {}

HistoryWriter::~HistoryWriter() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  waiting_.notify_one();
  writer_.join();
  report_messages();
}

// Only the first link of a gathering and a full gathering wake the writer: a
// wake-up per link cost a fast batch more than its writes did.
void HistoryWriter::keep(history::NewEntry entry) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(entry));
    wake = queue_.size() == 1 || queue_.size() == full_gathering;
  }
  if (wake) waiting_.notify_one();
  report_messages();
}

// The links that come within gathering_time of the first go in together, in
// one transaction: the writer keeps up with a fast batch without falling
// behind, and a batch's end writes what is left at once.
void HistoryWriter::write_all() {
  // Opened while the batch still loads its catalogue, not when its first link is ready.
  store_.open_existing();
  std::unique_lock lock(mutex_);
  for (std::string& notice : store_.take_notices()) messages_.push_back(std::move(notice));
  for (;;) {
    waiting_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    waiting_.wait_for(lock, gathering_time, [this] { return closing_ || queue_.size() >= full_gathering; });
    if (queue_.empty()) return;
    const std::vector<history::NewEntry> entries(std::make_move_iterator(queue_.begin()),
                                                 std::make_move_iterator(queue_.end()));
    queue_.clear();
    lock.unlock();
    std::vector<std::string> messages = write(entries);
    lock.lock();
    messages_.insert(messages_.end(), messages.begin(), messages.end());
  }
}

std::vector<std::string> HistoryWriter::write(const std::vector<history::NewEntry>& entries) {
  const auto added = entries.size() == 1 ? store_.add(entries.front()) : store_.add_all(entries);
  // A history that turned off or read-only says so once, in its notices.
  const bool told = store_.is_off() || store_.is_read_only();
  std::vector<std::string> messages = store_.take_notices();
  if (!added.ok() && !told) messages.push_back(added.error);
  return messages;
}

void HistoryWriter::report_messages() {
  std::vector<std::string> messages;
  {
    const std::lock_guard lock(mutex_);
    messages.swap(messages_);
  }
  for (const std::string& message : messages) errors_.report(message);
}

}  // namespace quorvel::cli
