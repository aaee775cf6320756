// The one way every front end keeps links. A thread of its own gathers the
// links handed in within a moment into one transaction, so no caller waits for
// the file; rows the file refuses for a while (another program holding its
// write lock) are kept and tried again. What it has to tell reaches the front
// end through its events, the same way for each.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "history/history_entry.h"
#include "history/history_store.h"

namespace quorvel::history {

// A kept link's claim on its row, so what its check finds can be written later.
class Ticket {
 public:
  Ticket() = default;  // no link
  explicit operator bool() const { return slot_ != nullptr; }
  // The row's id once it is written; none before, nor when the link was not kept.
  std::optional<std::int64_t> id() const;

 private:
  friend class Writer;
  struct Slot;
  explicit Ticket(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
  std::shared_ptr<Slot> slot_;
};

struct WriterTiming {
  // A link waits at most this long for others to share its write; a
  // gathering this large is written at once.
  std::chrono::milliseconds gathering_time{20};
  std::size_t full_gathering = 256;
  // Rows the file refuses for a while are tried again for this long, the
  // pause between tries doubling from first_pause to longest_pause.
  std::chrono::milliseconds retry_window{60'000};
  std::chrono::milliseconds first_pause{100};
  std::chrono::milliseconds longest_pause{5'000};
};

// Called on the writer's thread, one at a time and never under its lock; an
// event left empty is not wanted.
struct WriterEvents {
  // Rows now in the file, in the order their links were kept.
  std::function<void(std::span<const std::int64_t> ids)> written;
  // A check's outcome now in the file.
  std::function<void(std::int64_t id, const std::string& outcome)> verified;
  // What the store noticed (a file moved aside, the history off) and each
  // write that failed for good, with how much it lost: one English line each,
  // each told once.
  std::function<void(const std::string& message)> told;
};

class Writer {
 public:
  // store outlives the writer. A file that exists is opened at once, on the
  // writer's thread, so the first link does not wait for it.
  explicit Writer(Store& store, WriterEvents events = {}, WriterTiming timing = {});
  // Writes everything handed in before it returns, as wait_until_written.
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Rows are written in the order kept; safe from any thread.
  Ticket keep(NewEntry entry);
  // Written after the ticket's row; nothing when that row was not kept or
  // has since been deleted.
  void set_verification(const Ticket& ticket, std::string outcome);
  // Blocks until everything handed in so far is in the file or told lost;
  // while the file refuses writes, that is up to the retry window.
  void wait_until_written();

 private:
  struct Row;
  struct Verification;
  struct Round;

  void write_all();
  // Waits for the moment the next round starts; false when there is nothing left to do.
  bool wait_for_round(std::unique_lock<std::mutex>& lock);
  Round write_round(std::vector<Row> rows, std::vector<Verification> verifications);
  void write_rows(Round& round);
  void write_verifications(Round& round);
  // Decides when a refused round is tried again, or that it is lost.
  void settle(Round& round);
  void lose_rows(Round& round, const std::string& why);
  void lose(const std::string& why, const std::string& what) const;
  void tell_notices();
  void tell(const std::string& message) const;

  Store& store_;
  const WriterEvents events_;
  const WriterTiming timing_;
  std::mutex mutex_;
  std::condition_variable waiting_;  // the writer waits for work
  std::condition_variable settled_;  // callers wait for the writer
  std::deque<Row> rows_;
  std::deque<Verification> verifications_;
  bool writing_ = false;
  bool closing_ = false;
  // The writer's thread's own: since when the file has refused writes, and when to try again.
  std::optional<std::chrono::steady_clock::time_point> refused_since_;
  std::chrono::steady_clock::time_point next_try_;
  std::chrono::milliseconds pause_;
  std::thread thread_;  // last: started once everything it uses exists
};

}  // namespace quorvel::history
