// A history file of many rows, made quickly for tests and benchmarks.
#pragma once

#include <filesystem>

#include "history/history_entry.h"

namespace quorvel::testing {

// Row n of a made-up history: every hundredth long address holds "quarterly-report".
history::NewEntry made_up_link(int n);

// A history file holding rows made_up_link(0) to made_up_link(rows - 1),
// written in one transaction straight through SQLite.
void fill_history(const std::filesystem::path& file, int rows);

}  // namespace quorvel::testing
