/*
 * Wraps SQLite's C calls so that connections and statements are released by their destructors and
 * errors come back as codes with copied text. A Statement is prepared in its constructor, then
 * bound, stepped and read; run does this for SQL whose rows do not matter.
 */
#include "sqlite_handle.h"

namespace quorvel::history::internal {

Opened open_connection(const std::filesystem::path& file, int flags) {
  sqlite3* raw = nullptr;
  // SQLite takes a UTF-8 name everywhere; on Linux that is the path's own bytes.
  const std::u8string name = file.u8string();
  const int code = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &raw, flags, nullptr);
  // SQLite usually gives back a handle even when the open fails, and it must be closed too, so it
  // gets its owner before the code is checked.
  Connection connection(raw);
  if (code != SQLITE_OK) {
    std::string error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
    return {nullptr, code, std::move(error)};
  }
  sqlite3_extended_result_codes(raw, 1);
  return {std::move(connection), SQLITE_OK, {}};
}

Statement::Statement(sqlite3* connection, std::string_view sql) {
  // Only the first statement in sql is prepared; what follows it is ignored.
  prepared_ = sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

void Statement::bind(int position, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away after this
  // call.
  sqlite3_bind_text(statement_, position, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Statement::bind(int position, std::int64_t number) { sqlite3_bind_int64(statement_, position, number); }

void Statement::bind_null(int position) { sqlite3_bind_null(statement_, position); }

// A failed prepare comes out here as the step's result, so a caller that checks step() need not
// ask prepared() as well.
int Statement::step() { return prepared_ == SQLITE_OK ? sqlite3_step(statement_) : prepared_; }

// The bound values stay until they are bound anew.
void Statement::reset() { sqlite3_reset(statement_); }

std::int64_t Statement::number(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::text(int column) const {
  const auto* bytes = sqlite3_column_text(statement_, column);
  // Asked after the text, so that the size is that of the UTF-8 form.
  const int size = sqlite3_column_bytes(statement_, column);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string();
}

std::optional<std::string> Statement::optional_text(int column) const {
  // text() gives "" for NULL as well; this check keeps the two apart.
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
  return text(column);
}

int run(sqlite3* connection, std::string_view sql) {
  Statement statement(connection, sql);
  int code = statement.step();
  while (code == SQLITE_ROW) code = statement.step();
  return code;
}

std::string describe(sqlite3* connection, int code) {
  // The connection's message belongs to its latest call. After migrate_schema has run ROLLBACK,
  // for instance, that may no longer be the failure in code, and the general text for the code is
  // used instead.
  if (connection && sqlite3_extended_errcode(connection) == code) return sqlite3_errmsg(connection);
  return sqlite3_errstr(code);
}

}  // namespace quorvel::history::internal
