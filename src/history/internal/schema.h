// The history file's tables, their version (PRAGMA user_version) and the
// steps from each version to the next.
#pragma once

#include <sqlite3.h>

namespace quorvel::history::internal {

inline constexpr int current_schema_version = 1;

enum class SchemaState {
  empty,     // a new file: nothing in it yet
  ours,      // our table, at this version or an older one
  newer,     // written by a later program: read it, never change it
  foreign,   // a database, but not a history
  damaged,   // not a database, or one SQLite finds broken
  busy,      // another program held it for longer than the busy timeout
  unusable,  // unread for another reason (access, I/O, its -wal or -shm): not damage
};

struct SchemaCheck {
  SchemaState state = SchemaState::empty;
  int code = SQLITE_OK;  // SQLite's code when state is damaged, busy or unusable
};

SchemaCheck inspect_schema(sqlite3* connection);

// Brings an empty or older file to the current version in one transaction; a
// second program doing the same at once waits and then finds nothing to do.
// SQLITE_OK or SQLite's error code.
int migrate_schema(sqlite3* connection);

}  // namespace quorvel::history::internal
