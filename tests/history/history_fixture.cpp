/*
 * Gives the history tests sample rows and ways to look at the history file. all_long_addresses
 * reads through the store under test, while run_sql and user_version open their own SQLite
 * connection to the file, so they can change or check it without relying on the store's code.
 */
#include "history/history_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/history_rows.h"

namespace quorvel::history::testing {

NewEntry sample_entry(std::string long_address, std::string short_link, std::string service) {
  NewEntry entry;
  // A fixed time keeps the rows alike, so tests that expect an order depend on the ids and not on
  // the clock.
  entry.time = 1'800'000'000;
  entry.long_address = std::move(long_address);
  entry.short_link = std::move(short_link);
  entry.service = std::move(service);
  entry.api_path = "https://da.gd/s?url=";
  entry.method = "GET";
  return entry;
}

std::vector<std::string> all_long_addresses(Store& store) {
  std::vector<std::string> addresses;
  const auto visited = store.for_each([&](const Entry& entry) {
    addresses.push_back(entry.long_address);
    // Returning true asks for the next row; false would end the visit early.
    return true;
  });
  EXPECT_TRUE(visited.ok()) << visited.error;
  return addresses;
}

void run_sql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(quorvel::testing::sqlite_file_name(file).c_str(), &connection), SQLITE_OK);
  char* error = nullptr;
  // Runs several statements separated by semicolons in one call. The error text is allocated by
  // SQLite, hence sqlite3_free, which accepts null.
  const int code = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(code, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(connection);
}

int user_version(const std::filesystem::path& file) {
  sqlite3* connection = nullptr;
  // Stays -1 when the file cannot be opened or gives no row. Opening read-only also means a
  // missing file is not created.
  int version = -1;
  if (sqlite3_open_v2(quorvel::testing::sqlite_file_name(file).c_str(), &connection, SQLITE_OPEN_READONLY,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, "PRAGMA user_version", -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
  }
  // Closed even after a failed open, since SQLite usually hands out a connection then too.
  sqlite3_close(connection);
  return version;
}

std::vector<std::filesystem::path> files_starting(const std::filesystem::path& folder,
                                                  const std::string& prefix) {
  // The order is whatever the directory gives, so callers must not rely on it.
  std::vector<std::filesystem::path> found;
  for (const auto& item : std::filesystem::directory_iterator(folder))
    if (item.path().filename().string().starts_with(prefix)) found.push_back(item.path());
  return found;
}

}  // namespace quorvel::history::testing
