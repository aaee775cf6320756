// Thin owners of a SQLite connection and its prepared statements. Values are
// only ever bound, never written into the statement's text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::history::internal {

struct ConnectionCloser {
  void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct Opened {
  Connection connection;
  int code = SQLITE_OK;  // the open's result code
  std::string error;     // English, when there is no connection
};

// flags as for sqlite3_open_v2; extended result codes on.
Opened open_connection(const std::filesystem::path& file, int flags);

class Statement {
 public:
  Statement(sqlite3* connection, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // The prepare's code: SQLITE_OK when the statement can run.
  int prepared() const { return prepared_; }

  void bind(int position, std::string_view text);
  void bind(int position, std::int64_t number);
  void bind_null(int position);

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // Ready to run again with new values, without preparing it again.
  void reset();

  std::int64_t number(int column) const;
  std::string text(int column) const;
  std::optional<std::string> optional_text(int column) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
  int prepared_ = SQLITE_OK;
};

// Runs a statement without parameters or rows to the end; SQLITE_DONE on success.
int run(sqlite3* connection, std::string_view sql);

// The primary result code: SQLITE_CORRUPT for every kind of corruption.
inline int primary(int code) { return code & 0xFF; }

// Only these mean the file itself is broken; any other failure leaves it be.
inline bool is_damage(int code) { return primary(code) == SQLITE_CORRUPT || primary(code) == SQLITE_NOTADB; }

// Another connection holds what this one needs; it may be free later.
inline bool is_busy(int code) { return primary(code) == SQLITE_BUSY || primary(code) == SQLITE_LOCKED; }

// "database disk image is malformed" and the like, for a message.
std::string describe(sqlite3* connection, int code);

}  // namespace quorvel::history::internal
