/*
 * Hands out the one SQLite connection to the history and settles what happens when the file cannot
 * be used as it stands. While state_ is closed, connection() goes to open_existing, or first to
 * create for a missing file, then through the schema check and configure; afterwards it answers
 * from state_ alone. A damaged or foreign file passes through set_aside, which leads back to
 * closed, and recover takes the same way when damage shows only during an operation. A busy file
 * leaves the state closed, so the next call tries again.
 */
#include "history_file.h"

#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "damaged_file.h"
#include "private_files.h"
#include "schema.h"

namespace quorvel::history::internal {
namespace {

namespace fs = std::filesystem;

// Extended codes are reduced first: SQLITE_IOERR_WRITE is 778, and 778 & 0xFF is 10, SQLITE_IOERR.
bool is_disk_fault(int code) {
  switch (primary(code)) {
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
}

// run reports success as SQLITE_DONE but migrate_schema as SQLITE_OK, so each step goes on only
// from SQLITE_DONE and the last line folds both into SQLITE_OK. The journal mode comes first
// because SQLite cannot switch to WAL inside the transaction that migrate_schema opens.
int prepare_file_once(sqlite3* connection) {
  int code = run(connection, "PRAGMA journal_mode = WAL");
  if (code == SQLITE_DONE) code = run(connection, "PRAGMA synchronous = NORMAL");
  if (code == SQLITE_DONE) code = migrate_schema(connection);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Switching a new file to WAL needs it to itself for a moment and does not
// wait through the busy timeout; a second program starting at the same time
// tries again.
int prepare_file(sqlite3* connection, std::chrono::milliseconds busy_timeout) {
  const auto deadline = std::chrono::steady_clock::now() + busy_timeout;
  int code = prepare_file_once(connection);
  // The deadline is looked at only between tries, so even a zero timeout gets one try.
  // SQLITE_LOCKED and all other failures are returned at once.
  while (primary(code) == SQLITE_BUSY && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    code = prepare_file_once(connection);
  }
  return code;
}

}  // namespace

// Touches no file. A missing path leaves a notice through turn_off; a history switched off by the
// caller leaves none.
HistoryFile::HistoryFile(fs::path file, bool enabled, std::chrono::milliseconds busy_timeout)
    : file_(std::move(file)), busy_timeout_(busy_timeout) {
  if (!enabled) {
    state_ = State::off;
    off_reason_ = "history is off";
  } else if (file_.empty()) {
    turn_off("no home folder to keep it in");
  }
}

Handle HistoryFile::connection(Access access) {
  switch (state_) {
    case State::off:
      return {nullptr, off_reason_};
    case State::read_only:
      if (access != Access::read) return refuse_write();
      return {connection_.get(), {}};
    case State::open:
      return {connection_.get(), {}};
    case State::closed:
      break;
  }
  std::error_code error;
  // symlink_status does not follow a link, so a dangling one counts as present and goes to
  // open_existing, where SQLITE_OPEN_NOFOLLOW refuses it.
  if (fs::exists(fs::symlink_status(file_, error))) return open_existing(access);
  return access == Access::add ? create() : Handle{};
}

// The file is made before SQLite sees it because open_existing passes no SQLITE_OPEN_CREATE.
// SQLite takes a file of zero bytes as an empty database, which inspect_schema reports as empty.
Handle HistoryFile::create() {
  std::string error = make_private_folder(file_.parent_path());
  if (error.empty()) error = make_private_file(file_);
  if (!error.empty()) return turn_off(error);
  return open_existing(Access::add);
}

Handle HistoryFile::open_existing(Access access) {
  restore_sidecar_access(file_);
  // SQLite falls back to a read-only connection when the file is write-protected, so a successful
  // open does not yet mean it can be written; configure asks.
  Opened opened = open_connection(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
  if (!opened.connection) {
    if (is_damage(opened.code)) return set_aside(access, opened.error);
    return turn_off("cannot open " + file_.string() + ": " + opened.error);
  }
  connection_ = std::move(opened.connection);
  // Set before inspect_schema, so that its first read already waits for another program's lock.
  sqlite3_busy_timeout(connection_.get(), static_cast<int>(busy_timeout_.count()));

  const SchemaCheck check = inspect_schema(connection_.get());
  switch (check.state) {
    case SchemaState::damaged:
      // The text is made before set_aside closes the connection it is read from.
      return set_aside(access, describe(connection_.get(), check.code));
    case SchemaState::foreign:
      return set_aside(access, "it holds no Quorvel history");
    case SchemaState::busy:
      // state_ is still closed here, so the next call to connection() opens the file afresh.
      connection_.reset();
      return {nullptr, "the history file is busy: " + std::string(sqlite3_errstr(check.code)), true};
    case SchemaState::unusable:
      return turn_off("cannot read " + file_.string() + ": " + describe(connection_.get(), check.code));
    case SchemaState::newer:
      // Later calls are answered from state_, so this notice is added once. A reader gets the
      // connection, a writer the reason.
      state_ = State::read_only;
      read_only_reason_ = "the history file " + file_.string() +
                          " comes from a newer version of Quorvel; it is shown but not changed";
      notices_.push_back(read_only_reason_);
      return access != Access::read ? refuse_write() : Handle{connection_.get(), {}};
    case SchemaState::empty:
    case SchemaState::ours:
      break;
  }
  return configure(access);
}

Handle HistoryFile::configure(Access access) {
  sqlite3* connection = connection_.get();
  // Asked before prepare_file, whose steps all count on a writable file.
  if (sqlite3_db_readonly(connection, "main") == 1) {
    state_ = State::read_only;
    read_only_reason_ = "cannot write to " + file_.string() + "; the history is not kept in this run";
    notices_.push_back(read_only_reason_);
    return access != Access::read ? refuse_write() : Handle{connection, {}};
  }
  // WAL lets the window read while quorvel-cli writes. NORMAL syncs at each
  // checkpoint rather than each commit: a crash keeps the file whole, a power
  // cut may lose the last links.
  const int code = prepare_file(connection, busy_timeout_);
  if (code == SQLITE_OK) {
    state_ = State::open;
    return {connection, {}};
  }
  if (is_damage(code)) return set_aside(access, describe(connection, code));
  // Taken while the connection is still there; both ways out below close it.
  const std::string error = describe(connection, code);
  if (!is_busy(code)) return turn_off("cannot write to " + file_.string() + ": " + error);
  connection_.reset();
  return {nullptr, "the history file is busy: " + error, true};
}

// The connection is closed first so that SQLite no longer holds the file and its log when they are
// moved. For that reason why must not point into the connection's own memory; the callers pass
// text they hold themselves.
Handle HistoryFile::set_aside(Access access, std::string_view why) {
  connection_.reset();
  state_ = State::closed;
  const MovedAside moved = move_aside(file_, std::chrono::system_clock::now());
  if (moved.to.empty()) return turn_off(moved.error);
  notices_.push_back("the history file " + file_.string() + " could not be read (" + std::string(why) +
                     "); it was moved to " + moved.to.string() + " and a new history was started");
  // Only add makes the new file now. For read and change the empty Handle says there is nothing to
  // read, and a later add creates it.
  return access == Access::add ? create() : Handle{};
}

bool HistoryFile::recover(int code, Access access) {
  if (is_damage(code)) {
    const std::string why = describe(connection_.get(), code);
    // Access::read keeps set_aside from creating a file here. The state is then closed if the move
    // worked and off if it failed, which is what the return value tells; the caller gets its new
    // connection from connection().
    set_aside(Access::read, why);
    return state_ == State::closed;
  }
  // A failed read does not end the history, nor does a failed write for a reason such as
  // SQLITE_BUSY; neither is worth a second run, so both give false.
  if (access != Access::read && is_disk_fault(code)) {
    turn_off("cannot write to " + file_.string() + ": " + describe(connection_.get(), code));
  }
  return false;
}

// Drops the connection and keeps the reason, which connection() then returns without touching the
// file again.
Handle HistoryFile::turn_off(const std::string& why) {
  connection_.reset();
  state_ = State::off;
  off_reason_ = "history is off for this run: " + why;
  notices_.push_back(off_reason_);
  return {nullptr, off_reason_};
}

Handle HistoryFile::refuse_write() const { return {nullptr, read_only_reason_}; }

// The exchange leaves the list empty, so each notice is handed over once.
std::vector<std::string> HistoryFile::take_notices() { return std::exchange(notices_, {}); }

}  // namespace quorvel::history::internal
