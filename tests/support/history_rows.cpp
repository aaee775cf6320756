/*
 * Fills a database in two stages: the first entry goes through the store, which creates the
 * tables, and the others are inserted with one prepared statement in a single transaction. Row
 * contents depend on the row number alone, so a test can work out what any row holds. The write
 * lock is a separate connection that opens a transaction and never writes.
 */
#include "support/history_rows.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "history/history_store.h"

namespace quorvel::testing {

std::string sqlite_file_name(const std::filesystem::path& file) {
  const std::u8string name = file.u8string();
  // Copies the char8_t units into chars one by one, which leaves the UTF-8 bytes unchanged.
  return {name.begin(), name.end()};
}

history::NewEntry made_up_link(int n) {
  history::NewEntry entry;
  entry.time = 1'800'000'000 + n;
  // Row 0 counts as a hundredth too: 250 rows hold three reports, at 0, 100 and 200.
  entry.long_address = "https://www.example.com/articles/" + std::to_string(n) +
                       (n % 100 == 0 ? "/quarterly-report" : "/some-long-title-of-an-article") +
                       "?utm_source=newsletter&utm_medium=email";
  entry.short_link = "https://s.example/" + std::to_string(n);
  entry.service = n % 2 ? "da.gd" : "is.gd";
  entry.api_path = "https://da.gd/s?url=";
  entry.method = "GET";
  return entry;
}

void fill_history(const std::filesystem::path& file, int rows) {
  // The store makes the file and its tables.
  if (!history::Store(file).add(made_up_link(0)).ok())
    throw std::runtime_error("cannot make " + file.string());
  sqlite3* connection = nullptr;
  sqlite3_open(sqlite_file_name(file).c_str(), &connection);
  sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(connection,
                     "INSERT INTO links (created_at, long_address, short_link, service, api_path, method) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                     -1, &insert, nullptr);
  // Starts at 1 because the store has already added row 0; with rows at 1 or less, only that row
  // exists.
  for (int n = 1; n < rows; ++n) {
    const history::NewEntry entry = made_up_link(n);
    sqlite3_bind_int64(insert, 1, entry.time);
    // SQLITE_TRANSIENT makes SQLite copy the text, as entry is gone by the next turn while the
    // binding stays.
    sqlite3_bind_text(insert, 2, entry.long_address.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, entry.short_link.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, entry.service.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, entry.api_path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 6, entry.method.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  // The statement must go first, since sqlite3_close refuses a connection that still has one.
  sqlite3_finalize(insert);
  const int committed = sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(connection);
  if (committed != SQLITE_OK) throw std::runtime_error("cannot fill " + file.string());
}

HeldWriteLock::HeldWriteLock(const std::filesystem::path& file) {
  // Without the create flag a missing file is an error. BEGIN IMMEDIATE takes the write lock now,
  // not at the first write.
  if (sqlite3_open_v2(sqlite_file_name(file).c_str(), &connection_, SQLITE_OPEN_READWRITE, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(connection_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot lock " + file.string());
}

void HeldWriteLock::release() {
  // Makes a second call harmless, such as the destructor's after an explicit release.
  if (!connection_) return;
  sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(connection_);
  connection_ = nullptr;
}

}  // namespace quorvel::testing
