// A history file of many rows, made quickly for tests and benchmarks, and
// another program holding it.
#pragma once

#include <filesystem>
#include <string>

#include "history/history_entry.h"

struct sqlite3;

namespace quorvel::testing {

// A file's name as SQLite takes it: UTF-8 on every platform.
std::string sqlite_file_name(const std::filesystem::path& file);

// Row n of a made-up history: every hundredth long address holds "quarterly-report".
history::NewEntry made_up_link(int n);

// A history file holding rows made_up_link(0) to made_up_link(rows - 1),
// written in one transaction straight through SQLite.
void fill_history(const std::filesystem::path& file, int rows);

// Another program's write transaction on an existing history: until it is
// released, every writer waits for it and then fails as busy.
class HeldWriteLock {
 public:
  explicit HeldWriteLock(const std::filesystem::path& file);
  ~HeldWriteLock() { release(); }
  HeldWriteLock(const HeldWriteLock&) = delete;
  HeldWriteLock& operator=(const HeldWriteLock&) = delete;

  void release();

 private:
  sqlite3* connection_ = nullptr;
};

}  // namespace quorvel::testing
