/*
 * Collects the messages the history writer tells from its own thread and reports them from the
 * batch's thread, when an entry is kept and at destruction.
 */
#include "cli/batch_history.h"

namespace quorvel::cli {

BatchHistory::BatchHistory(history::Store& store, front::StandardError& errors)
    : errors_(errors),
      writer_(store, {.written = {}, .verified = {}, .told = [this](const std::string& message) {
                        const std::lock_guard lock(mutex_);
                        messages_.push_back(message);
                      }}) {}

BatchHistory::~BatchHistory() {
  writer_.wait_until_written();
  report_messages();
}

void BatchHistory::keep(history::NewEntry entry) {
  writer_.keep(std::move(entry));
  report_messages();
}

void BatchHistory::report_messages() {
  std::vector<std::string> messages;
  {
    // Only the swap happens under the lock, so the writer is not held up while messages go to
    // standard error.
    const std::lock_guard lock(mutex_);
    messages.swap(messages_);
  }
  for (const std::string& message : messages) errors_.report(message);
}

}  // namespace quorvel::cli
