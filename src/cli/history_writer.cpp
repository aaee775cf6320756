#include "cli/history_writer.h"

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

void HistoryWriter::keep(history::NewEntry entry) {
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(entry));
  }
  waiting_.notify_one();
  report_messages();
}

void HistoryWriter::write_all() {
  std::unique_lock lock(mutex_);
  for (;;) {
    waiting_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) return;
    const history::NewEntry entry = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    const auto added = store_.add(entry);
    // A history that turned off or read-only says so once, in its notices.
    const bool told = store_.is_off() || store_.is_read_only();
    std::vector<std::string> messages = store_.take_notices();
    if (!added.ok() && !told) messages.push_back(added.error);
    lock.lock();
    messages_.insert(messages_.end(), messages.begin(), messages.end());
  }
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
