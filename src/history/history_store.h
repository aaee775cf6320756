// The history of generated links: one SQLite file that the window and
// quorvel-cli share, written one link per transaction. Nothing here throws and
// no fault stops the caller: a damaged file is moved aside and a fresh one
// started, a file of a newer program is only read, a disk that refuses
// writes turns the history off for the run. Each of these is told once
// through take_notices(). Safe to call from several threads.
#pragma once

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
  bool ok() const { return error.empty(); }
};

struct PageQuery {
  std::string text;  // found in the long address, short link or service, ASCII case ignored; "" for all
  std::optional<std::int64_t> before_id;  // keyset: only rows older than this one
  int limit = 100;
};

class Store {
 public:
  // file: where the history lives; empty when there is no place for it (no
  // home folder), which turns it off with a notice. enabled false: off
  // without a word, and no file is ever opened.
  explicit Store(std::filesystem::path file, bool enabled = true);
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
  // Every entry in one transaction, in order, or none: the number added.
  Result<std::int64_t> add_all(std::span<const NewEntry> entries);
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
