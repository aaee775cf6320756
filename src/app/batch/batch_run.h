// One batch of the window on a thread of its own. The thread turns each
// outcome into what the table shows and what the history keeps; the window
// takes them in groups on its own thread, so the batch never waits for the
// window nor the window for the batch.
#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/batch/batch_table_model.h"
#include "core/link_batch.h"
#include "history/history_entry.h"

namespace quorvel::app {

// The service a batch goes through, as the interface list holds it (GBK).
struct BatchService {
  core::RequestDescription request;
  std::string name;
  std::string method;
  std::string api_path;
};

struct ArrivedLink {
  BatchRowResult row;
  std::optional<history::NewEntry> history;  // the first place of a link made; nothing else
};

class BatchRun final {
 public:
  // Starts at once; `options.request` is taken from `service`.
  static std::shared_ptr<BatchRun> start(std::vector<std::string> utf8_addresses, BatchService service,
                                         core::BatchOptions options);

  // No new request goes out; open ones finish or time out and are kept.
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }
  // What arrived since the last call, in the order given.
  std::vector<ArrivedLink> take_arrived();
  // Set once the last request has ended.
  std::optional<core::BatchSummary> summary() const;

 private:
  BatchRun() = default;
  void run(const std::vector<std::string>& addresses, const BatchService& service,
           core::BatchOptions options);
  ArrivedLink arrived(const core::BatchLink& link, const BatchService& service) const;

  std::atomic<bool> cancelled_ = false;
  mutable std::mutex mutex_;
  std::vector<ArrivedLink> arrived_;
  std::optional<core::BatchSummary> summary_;
};

}  // namespace quorvel::app
