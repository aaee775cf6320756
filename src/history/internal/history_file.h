// The history file and its one connection: opened when first needed, checked,
// brought to the current schema, and what to do when SQLite says it is
// damaged, newer than this program or not writable.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "sqlite_handle.h"

namespace quorvel::history::internal {

// change: rows are written, but a missing file stays missing; add: made if missing.
enum class Access { read, change, add };

struct Handle {
  sqlite3* connection = nullptr;
  std::string error;  // when there is no connection; "" means no file yet, so nothing to read
  bool busy = false;  // no connection only because another program holds the file
};

class HistoryFile {
 public:
  HistoryFile(std::filesystem::path file, bool enabled, std::chrono::milliseconds busy_timeout);

  bool is_off() const { return state_ == State::off; }
  bool is_read_only() const { return state_ == State::read_only; }

  Handle connection(Access access);
  // Called with an operation's failed code. True when the file was damaged and
  // has been moved aside, so the operation may run once more on a fresh one.
  bool recover(int code, Access access);
  std::vector<std::string> take_notices();

 private:
  enum class State { closed, open, read_only, off };

  Handle open_existing(Access access);
  Handle create();
  Handle set_aside(Access access, std::string_view why);
  Handle configure(Access access);
  Handle turn_off(const std::string& why);
  Handle refuse_write() const;

  std::filesystem::path file_;
  std::chrono::milliseconds busy_timeout_;
  State state_ = State::closed;
  Connection connection_;
  std::string read_only_reason_;
  std::string off_reason_;
  std::vector<std::string> notices_;
};

}  // namespace quorvel::history::internal
