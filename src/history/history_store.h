// The history of generated links: one SQLite file that the window and
// quorvel-cli share; each call is one transaction, and add_all writes many
// links in one. Nothing here throws and no fault stops the caller: a damaged
// file is moved aside and a fresh one started, a file of a newer program is
// only read, any other error (a disk that refuses writes, a -wal or -shm that
// cannot be used) turns the history off for the run and leaves the file where
// it is. Each of these is told once through take_notices(). Safe to call
// from several threads; front ends keep links through history::Writer.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_entry.h"

namespace quorvel::history {

namespace internal {
class HistoryFile;
}

template <typename T>
struct Result {
  T value{};
  std::string error;  // English, one line; empty when the operation happened
  // Another program held the file past the busy timeout: the same call may succeed later.
  bool busy = false;
  bool ok() const { return error.empty(); }
};

struct PageQuery {
  std::string text;  // found in the long address, short link or service, ASCII case ignored; "" for all
  std::optional<std::int64_t> before_id;  // keyset: only rows older than this one
  int limit = 100;
};

class Store {
 public:
  // How long a call waits for another program's transaction before it fails as busy.
  static constexpr std::chrono::milliseconds default_busy_timeout{5000};

  // file: where the history lives; empty when there is no place for it (no
  // home folder), which turns it off with a notice. enabled false: off
  // without a word, and no file is ever opened.
  explicit Store(std::filesystem::path file, bool enabled = true,
                 std::chrono::milliseconds busy_timeout = default_busy_timeout);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::filesystem::path& file() const { return file_; }
  bool is_off() const;
  bool is_read_only() const;

  // What the user has not been told yet, one English line each.
  std::vector<std::string> take_notices();

  // Opens a file that exists ahead of its first use, so that use does not wait
  // for it; creates nothing. What the opening found goes to the notices.
  void open_existing();
  // The new row's id. Creates the folder (0700) and the file (0600) on the first write.
  Result<std::int64_t> add(const NewEntry& entry);
  // Every entry in one transaction, in order, or none: the new rows' ids.
  Result<std::vector<std::int64_t>> add_all(std::span<const NewEntry> entries);
  // Newest first.
  Result<std::vector<Entry>> page(const PageQuery& query);
  Result<std::int64_t> count(std::string_view text = {});
  // Every row, newest first, until visit returns false; the rows are not held.
  Result<std::int64_t> for_each(const std::function<bool(const Entry&)>& visit);
  // False when there is no such row.
  Result<bool> remove(std::int64_t id);
  // The number of rows removed.
  Result<std::int64_t> clear();
  // Stores the outcome of a check of the link; false when there is no such row.
  Result<bool> set_verification(std::int64_t id, std::string_view outcome);

 private:
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::unique_ptr<internal::HistoryFile> history_file_;
};

}  // namespace quorvel::history
