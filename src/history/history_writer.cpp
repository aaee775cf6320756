#include "history/history_writer.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace quorvel::history {

// Written by the writer's thread only; read from any.
struct Ticket::Slot {
  std::atomic<std::int64_t> id{0};  // 0 until written
};

std::optional<std::int64_t> Ticket::id() const {
  const std::int64_t id = slot_ ? slot_->id.load() : 0;
  return id > 0 ? std::optional(id) : std::nullopt;
}

struct Writer::Row {
  NewEntry entry;
  std::shared_ptr<Ticket::Slot> slot;
};

struct Writer::Verification {
  std::shared_ptr<Ticket::Slot> slot;
  std::string outcome;
};

// One write of what was gathered; what is left in it afterwards waits for the next try.
struct Writer::Round {
  std::vector<Row> rows;
  std::vector<Verification> verifications;
  std::string refusal;  // why the file refused for now; empty when it did not
};

namespace {

template <typename T>
std::vector<T> take_all(std::deque<T>& queue) {
  std::vector<T> taken(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
  queue.clear();
  return taken;
}

// Back in front of what came meanwhile, so the order stays the order given.
template <typename T>
void put_back(std::deque<T>& queue, std::vector<T>& left) {
  queue.insert(queue.begin(), std::make_move_iterator(left.begin()), std::make_move_iterator(left.end()));
}

}  // namespace

Writer::Writer(Store& store, WriterEvents events, WriterTiming timing)
    : store_(store), events_(std::move(events)), timing_(timing), pause_(timing.first_pause), thread_([this] {
        write_all();
      }) {}

Writer::~Writer() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  waiting_.notify_one();
  thread_.join();
}

// Only the first link of a gathering and a full gathering wake the writer: a
// wake-up per link cost a fast batch more than its writes did.
Ticket Writer::keep(NewEntry entry) {
  auto slot = std::make_shared<Ticket::Slot>();
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    rows_.push_back({std::move(entry), slot});
    wake = rows_.size() == 1 || rows_.size() == timing_.full_gathering;
  }
  if (wake) waiting_.notify_one();
  return Ticket(std::move(slot));
}

void Writer::set_verification(const Ticket& ticket, std::string outcome) {
  if (!ticket) return;
  {
    const std::lock_guard lock(mutex_);
    verifications_.push_back({ticket.slot_, std::move(outcome)});
  }
  waiting_.notify_one();
}

void Writer::wait_until_written() {
  std::unique_lock lock(mutex_);
  settled_.wait(lock, [this] { return rows_.empty() && verifications_.empty() && !writing_; });
}

void Writer::write_all() {
  // Opened while a batch still loads its catalogue, not when its first link is ready.
  store_.open_existing();
  tell_notices();
  std::unique_lock lock(mutex_);
  while (wait_for_round(lock)) {
    std::vector<Row> rows = take_all(rows_);
    std::vector<Verification> verifications = take_all(verifications_);
    writing_ = true;
    lock.unlock();
    Round round = write_round(std::move(rows), std::move(verifications));
    lock.lock();
    put_back(verifications_, round.verifications);
    put_back(rows_, round.rows);
    writing_ = false;
    settled_.notify_all();
  }
}

// The links that come within gathering_time of the first go in together: the
// writer keeps up with a fast batch, and a batch's end writes what is left at
// once. A file that refused the last round is tried again only after a pause.
bool Writer::wait_for_round(std::unique_lock<std::mutex>& lock) {
  waiting_.wait(lock, [this] { return closing_ || !rows_.empty() || !verifications_.empty(); });
  if (rows_.empty() && verifications_.empty()) return false;
  if (refused_since_) {
    waiting_.wait_until(lock, next_try_, [] { return false; });
  } else {
    waiting_.wait_for(lock, timing_.gathering_time,
                      [this] { return closing_ || rows_.size() >= timing_.full_gathering; });
  }
  return true;
}

Writer::Round Writer::write_round(std::vector<Row> rows, std::vector<Verification> verifications) {
  Round round{std::move(rows), std::move(verifications), {}};
  write_rows(round);
  // A check's outcome goes after its row.
  if (round.refusal.empty()) write_verifications(round);
  settle(round);
  return round;
}

void Writer::write_rows(Round& round) {
  if (round.rows.empty()) return;
  std::vector<NewEntry> entries;
  entries.reserve(round.rows.size());
  for (const Row& row : round.rows) entries.push_back(row.entry);
  const Result<std::vector<std::int64_t>> added = store_.add_all(entries);
  tell_notices();
  if (added.ok()) {
    for (std::size_t n = 0; n < round.rows.size(); ++n) round.rows[n].slot->id = added.value[n];
    round.rows.clear();
    if (events_.written) events_.written(added.value);
  } else if (added.busy) {
    round.refusal = added.error;
  } else {
    lose_rows(round, added.error);
  }
}

void Writer::write_verifications(Round& round) {
  std::vector<Verification> left;
  for (Verification& verification : round.verifications) {
    const std::int64_t id = verification.slot->id;
    if (!round.refusal.empty()) {
      left.push_back(std::move(verification));
    } else if (id > 0) {
      const Result<bool> written = store_.set_verification(id, verification.outcome);
      tell_notices();
      if (written.busy) {
        round.refusal = written.error;
        left.push_back(std::move(verification));
      } else if (!written.ok()) {
        lose(written.error, "the check of link " + std::to_string(id));
      } else if (written.value && events_.verified) {
        events_.verified(id, verification.outcome);
      }
    }
  }
  round.verifications = std::move(left);
}

// A refusal that outlasts the retry window loses what it held back.
void Writer::settle(Round& round) {
  const auto now = std::chrono::steady_clock::now();
  if (round.refusal.empty()) {
    refused_since_.reset();
    pause_ = timing_.first_pause;
    return;
  }
  if (!refused_since_) refused_since_ = now;
  if (now - *refused_since_ < timing_.retry_window) {
    next_try_ = now + pause_;
    pause_ = std::min(pause_ * 2, timing_.longest_pause);
    return;
  }
  refused_since_.reset();
  pause_ = timing_.first_pause;
  lose_rows(round, round.refusal);
  // A check of a link lost with them goes unsaid: the link's loss is told.
  const auto of_kept_links = std::ranges::count_if(
      round.verifications, [](const Verification& verification) { return verification.slot->id > 0; });
  if (of_kept_links > 0) lose(round.refusal, std::to_string(of_kept_links) + " check outcome(s)");
  round.verifications.clear();
}

void Writer::lose_rows(Round& round, const std::string& why) {
  if (round.rows.empty()) return;
  lose(why, std::to_string(round.rows.size()) + " link(s)");
  round.rows.clear();
}

// A history that is off or read-only has said so once, in its notices.
void Writer::lose(const std::string& why, const std::string& what) const {
  if (store_.is_off() || store_.is_read_only()) return;
  tell(why + "; " + what + " not kept in the history");
}

void Writer::tell_notices() {
  for (const std::string& notice : store_.take_notices()) tell(notice);
}

void Writer::tell(const std::string& message) const {
  if (events_.told) events_.told(message);
}

}  // namespace quorvel::history
