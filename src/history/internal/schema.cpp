#include "schema.h"

#include <array>
#include <string>
#include <string_view>

#include "sqlite_handle.h"

namespace quorvel::history::internal {
namespace {

// Step i takes a file from version i to version i + 1. A released step never
// changes; a new version adds a step.
constexpr std::array<std::string_view, current_schema_version> migrations = {
    // Version 1. Times are seconds since 1970-01-01 UTC; texts are UTF-8.
    // AUTOINCREMENT: an id named in a delete never comes back for another link.
    // verification stays NULL until a check of the link stores its outcome.
    R"sql(
CREATE TABLE links (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  created_at INTEGER NOT NULL,
  long_address TEXT NOT NULL,
  short_link TEXT NOT NULL,
  service TEXT NOT NULL,
  api_path TEXT NOT NULL,
  method TEXT NOT NULL,
  verification TEXT
))sql",
};

struct Version {
  int version = 0;
  int code = SQLITE_OK;
};

Version read_version(sqlite3* connection) {
  Statement statement(connection, "PRAGMA user_version");
  const int code = statement.step();
  if (code != SQLITE_ROW) return {0, code};
  return {static_cast<int>(statement.number(0)), SQLITE_OK};
}

// One statement, so one read: a version and tables from two moments could
// show another program's new file as a foreign one.
struct Contents {
  int version = 0;
  int tables = 0;
  bool has_links = false;
  int code = SQLITE_OK;
};

Contents read_contents(sqlite3* connection) {
  Statement statement(connection,
                      "SELECT (SELECT user_version FROM pragma_user_version), count(*), "
                      "count(CASE WHEN name = 'links' THEN 1 END) FROM sqlite_schema "
                      "WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  const int code = statement.step();
  if (code != SQLITE_ROW) return {0, 0, false, code};
  return {static_cast<int>(statement.number(0)), static_cast<int>(statement.number(1)),
          statement.number(2) > 0, SQLITE_OK};
}

SchemaCheck failed(int code) {
  if (is_busy(code)) return {SchemaState::busy, code};
  return {is_damage(code) ? SchemaState::damaged : SchemaState::unusable, code};
}

int apply_steps(sqlite3* connection) {
  const Version found = read_version(connection);
  if (found.code != SQLITE_OK) return found.code;
  for (int version = found.version; version < current_schema_version; ++version) {
    if (const int code = run(connection, migrations[static_cast<std::size_t>(version)]); code != SQLITE_DONE)
      return code;
  }
  if (found.version == current_schema_version) return SQLITE_OK;
  // A constant of this program, never outside text: PRAGMA takes no parameters.
  const std::string set_version = "PRAGMA user_version = " + std::to_string(current_schema_version);
  const int code = run(connection, set_version);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

}  // namespace

SchemaCheck inspect_schema(sqlite3* connection) {
  const Contents found = read_contents(connection);
  if (found.code != SQLITE_OK) return failed(found.code);
  if (found.version == 0) return {found.tables == 0 ? SchemaState::empty : SchemaState::foreign};
  if (found.version < 0 || !found.has_links) return {SchemaState::foreign};
  if (found.version > current_schema_version) return {SchemaState::newer};
  return {SchemaState::ours};
}

int migrate_schema(sqlite3* connection) {
  if (const int code = run(connection, "BEGIN IMMEDIATE"); code != SQLITE_DONE) return code;
  // Read again inside the transaction: another program may have got here first.
  const int code = apply_steps(connection);
  if (code != SQLITE_OK) {
    run(connection, "ROLLBACK");
    return code;
  }
  const int committed = run(connection, "COMMIT");
  return committed == SQLITE_DONE ? SQLITE_OK : committed;
}

}  // namespace quorvel::history::internal
