// A history file in a temporary folder and the rows the tests put in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "history/history_store.h"
#include "support/temp_folder.h"

namespace quorvel::history::testing {

NewEntry sample_entry(std::string long_address, std::string short_link = "https://s.example/a",
                      std::string service = "da.gd");

// The long addresses of every row, newest first.
std::vector<std::string> all_long_addresses(Store& store);

// Runs one SQL text on the file directly, as another program would.
void run_sql(const std::filesystem::path& file, const std::string& sql);
int user_version(const std::filesystem::path& file);

// Files in folder whose name starts with prefix.
std::vector<std::filesystem::path> files_starting(const std::filesystem::path& folder,
                                                  const std::string& prefix);

class HistoryFolder {
 public:
  std::filesystem::path file() const { return folder_.path() / "data" / "quorvel" / "history.sqlite3"; }
  std::filesystem::path folder() const { return file().parent_path(); }

 private:
  quorvel::testing::TempFolder folder_;
};

}  // namespace quorvel::history::testing
