/*
 * Carries out the history's reads and writes on the links table of an SQLite file. A public call
 * takes mutex_, which guards the shared HistoryFile, and those that touch rows hand perform a
 * lambda and the access it needs. The lambda binds and steps statements on the connection it is
 * given and returns a Step, whose SQLite code perform turns into a Result or, for a damaged file,
 * into a second attempt.
 */
#include "history/history_store.h"

#include <limits>

#include "history/like_pattern.h"
#include "internal/history_file.h"
#include "internal/sqlite_handle.h"

namespace quorvel::history {
namespace {

using internal::Access;
using internal::Statement;

// ?1 the user's text ("" for every row), ?2 that text as a LIKE pattern.
constexpr std::string_view select_rows =
    "SELECT id, created_at, long_address, short_link, service, api_path, method, verification FROM links "
    "WHERE (?1 = '' OR long_address LIKE ?2 ESCAPE '\\' OR short_link LIKE ?2 ESCAPE '\\' "
    "OR service LIKE ?2 ESCAPE '\\') AND id < ?3 ORDER BY id DESC LIMIT ?4";
// The same filter as select_rows, so a count agrees with the pages of that search; it has no id
// bound and covers them all.
constexpr std::string_view count_rows =
    "SELECT count(*) FROM links "
    "WHERE (?1 = '' OR long_address LIKE ?2 ESCAPE '\\' OR short_link LIKE ?2 ESCAPE '\\' "
    "OR service LIKE ?2 ESCAPE '\\')";

// What an operation hands to perform. SQLITE_OK is the only success here, so the SQLITE_DONE or
// SQLITE_ROW of a good statement must be translated first; with any other code the value is
// dropped.
template <typename T>
struct Step {
  T value{};
  int code = SQLITE_OK;
};

// Fills ?1 and ?2, which select_rows and count_rows must both keep for the search.
void bind_search(Statement& statement, std::string_view text) {
  statement.bind(1, text);
  statement.bind(2, contains_pattern(text));
}

// Column numbers start at 0 and follow the SELECT list of select_rows; a change there must be made
// here too.
Entry read_entry(const Statement& statement) {
  Entry entry;
  entry.id = statement.number(0);
  entry.time = statement.number(1);
  entry.long_address = statement.text(2);
  entry.short_link = statement.text(3);
  entry.service = statement.text(4);
  entry.api_path = statement.text(5);
  entry.method = statement.text(6);
  entry.verification = statement.optional_text(7);
  return entry;
}

// Visits the rows a query selects; stops early when visit returns false.
Step<std::int64_t> visit_rows(sqlite3* connection, std::string_view text, std::int64_t before,
                              std::int64_t limit, const std::function<bool(const Entry&)>& visit) {
  Statement statement(connection, select_rows);
  bind_search(statement, text);
  statement.bind(3, before);
  statement.bind(4, limit);
  std::int64_t visited = 0;
  int code = statement.step();
  for (; code == SQLITE_ROW; code = statement.step()) {
    ++visited;
    // The row that stopped the visit is counted: a visit that returns false on the third row gives
    // 3. Stopping early is a success.
    if (!visit(read_entry(statement))) return {visited, SQLITE_OK};
  }
  return {visited, code == SQLITE_DONE ? SQLITE_OK : code};
}

// A statement that changes at most one row and returns its id: whether it did.
Step<bool> change_one(Statement& statement) {
  int code = statement.step();
  // RETURNING yields a row only if one matched, so the first step tells whether anything changed.
  // Stepping on to SQLITE_DONE completes the statement, and an error on the way is still reported.
  const bool changed = code == SQLITE_ROW;
  while (code == SQLITE_ROW) code = statement.step();
  return {changed, code == SQLITE_DONE ? SQLITE_OK : code};
}

constexpr std::string_view insert_row =
    "INSERT INTO links (created_at, long_address, short_link, service, api_path, method, verification) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING id";

// statement: insert_row, prepared once for any number of rows.
Step<std::int64_t> insert(Statement& statement, const NewEntry& entry) {
  // SQLite takes new bindings only once a statement that has been stepped is reset, and add_all
  // sends many entries through one statement.
  statement.reset();
  statement.bind(1, entry.time);
  statement.bind(2, entry.long_address);
  statement.bind(3, entry.short_link);
  statement.bind(4, entry.service);
  statement.bind(5, entry.api_path);
  statement.bind(6, entry.method);
  if (entry.verification) {
    statement.bind(7, *entry.verification);
  } else {
    // Bound explicitly because a reset in SQLite does not clear bindings: an entry without a
    // verification could otherwise take over that of the entry before it.
    statement.bind_null(7);
  }
  int code = statement.step();
  // Read before the next step, since a column's value is valid only while its row is current.
  const std::int64_t id = code == SQLITE_ROW ? statement.number(0) : 0;
  while (code == SQLITE_ROW) code = statement.step();
  return {id, code == SQLITE_DONE ? SQLITE_OK : code};
}

std::string failure_text(sqlite3* connection, int code) {
  return "history: " + internal::describe(connection, code);
}

// Runs one operation; a file found damaged on the way is moved aside and the
// operation runs once more on a fresh one. No file yet: the empty value.
template <typename T, typename Operation>
Result<T> perform(internal::HistoryFile& file, Access access, Operation operation) {
  // An operation can run twice, so it must build its value afresh inside the lambda; anything it
  // did outside, such as calls to a visitor, is not undone.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const internal::Handle handle = file.connection(access);
    // Without a connection an empty error makes this a success with an empty value; otherwise the
    // error and busy flag pass through.
    if (!handle.connection) return {T{}, handle.error, handle.busy};
    Step<T> step = operation(handle.connection);
    if (step.code == SQLITE_OK) return {std::move(step.value), {}};
    // Taken before recover acts on the file, while the connection still describes this failure.
    std::string error = failure_text(handle.connection, step.code);
    if (!file.recover(step.code, access)) return {T{}, std::move(error), internal::is_busy(step.code)};
  }
  return {T{}, "history: the file was damaged twice in a row"};
}

}  // namespace

Store::Store(std::filesystem::path file, bool enabled, std::chrono::milliseconds busy_timeout)
    : file_(std::move(file)),
      history_file_(std::make_unique<internal::HistoryFile>(file_, enabled, busy_timeout)) {}

// Defined here, where HistoryFile is a complete type, as unique_ptr needs to delete it.
Store::~Store() = default;

bool Store::is_off() const {
  std::lock_guard lock(mutex_);
  return history_file_->is_off();
}

bool Store::is_read_only() const {
  std::lock_guard lock(mutex_);
  return history_file_->is_read_only();
}

std::vector<std::string> Store::take_notices() {
  std::lock_guard lock(mutex_);
  return history_file_->take_notices();
}

void Store::open_existing() {
  std::lock_guard lock(mutex_);
  history_file_->connection(Access::read);
}

Result<std::int64_t> Store::add(const NewEntry& entry) {
  std::lock_guard lock(mutex_);
  return perform<std::int64_t>(*history_file_, Access::add, [&](sqlite3* connection) {
    Statement statement(connection, insert_row);
    return insert(statement, entry);
  });
}

Result<std::vector<std::int64_t>> Store::add_all(std::span<const NewEntry> entries) {
  using Ids = std::vector<std::int64_t>;
  std::lock_guard lock(mutex_);
  return perform<Ids>(*history_file_, Access::add, [&](sqlite3* connection) {
    // IMMEDIATE takes the write lock at once, so a file held by another program fails here, before
    // any row is inserted and with nothing to roll back.
    Step<Ids> step{{}, internal::run(connection, "BEGIN IMMEDIATE")};
    if (step.code != SQLITE_DONE) return step;
    step.code = SQLITE_OK;
    step.value.reserve(entries.size());
    Statement statement(connection, insert_row);
    for (const NewEntry& entry : entries) {
      const Step<std::int64_t> inserted = insert(statement, entry);
      step.code = inserted.code;
      if (step.code != SQLITE_OK) break;
      step.value.push_back(inserted.value);
    }
    if (step.code == SQLITE_OK) {
      const int committed = internal::run(connection, "COMMIT");
      if (committed == SQLITE_DONE) return step;
      step.code = committed;
    }
    // Reached after a failed insert or a failed COMMIT, which can leave the transaction open on a
    // connection that later calls may use. The rollback's own result is ignored so that the first
    // error is the one reported, and the ids gathered so far are dropped.
    internal::run(connection, "ROLLBACK");
    return Step<Ids>{{}, step.code};
  });
}

Result<std::vector<Entry>> Store::page(const PageQuery& query) {
  std::lock_guard lock(mutex_);
  return perform<std::vector<Entry>>(*history_file_, Access::read, [&](sqlite3* connection) {
    Step<std::vector<Entry>> step;
    // Without before_id the bound is the largest id, so the newest rows come first. With ids 1 to
    // 250 and limit 100, the first page holds 250 to 151, and before_id 151 then gives 150 to 51,
    // even if links were added meanwhile.
    const std::int64_t before = query.before_id.value_or(std::numeric_limits<std::int64_t>::max());
    step.code = visit_rows(connection, query.text, before, query.limit, [&](const Entry& entry) {
                  step.value.push_back(entry);
                  return true;
                }).code;
    return step;
  });
}

Result<std::int64_t> Store::count(std::string_view text) {
  std::lock_guard lock(mutex_);
  return perform<std::int64_t>(*history_file_, Access::read, [&](sqlite3* connection) {
    Statement statement(connection, count_rows);
    bind_search(statement, text);
    const int code = statement.step();
    // count(*) yields one row even for an empty table, so SQLITE_ROW is the success here.
    return Step<std::int64_t>{code == SQLITE_ROW ? statement.number(0) : 0,
                              code == SQLITE_ROW ? SQLITE_OK : code};
  });
}

Result<std::int64_t> Store::for_each(const std::function<bool(const Entry&)>& visit) {
  std::lock_guard lock(mutex_);
  return perform<std::int64_t>(*history_file_, Access::read, [&](sqlite3* connection) {
    // A negative LIMIT means no limit in SQLite, and the empty text matches every row. visit runs
    // with mutex_ held, so it must not call back into this Store: the mutex is not recursive.
    return visit_rows(connection, {}, std::numeric_limits<std::int64_t>::max(), -1, visit);
  });
}

Result<bool> Store::remove(std::int64_t id) {
  std::lock_guard lock(mutex_);
  return perform<bool>(*history_file_, Access::change, [&](sqlite3* connection) {
    Statement statement(connection, "DELETE FROM links WHERE id = ?1 RETURNING id");
    statement.bind(1, id);
    return change_one(statement);
  });
}

Result<std::int64_t> Store::clear() {
  std::lock_guard lock(mutex_);
  return perform<std::int64_t>(*history_file_, Access::change, [&](sqlite3* connection) {
    const int code = internal::run(connection, "DELETE FROM links");
    // sqlite3_changes64 reports on the latest finished change of this connection, so it is read
    // before any other statement runs.
    return Step<std::int64_t>{code == SQLITE_DONE ? sqlite3_changes64(connection) : 0,
                              code == SQLITE_DONE ? SQLITE_OK : code};
  });
}

Result<bool> Store::set_verification(std::int64_t id, std::string_view outcome) {
  std::lock_guard lock(mutex_);
  return perform<bool>(*history_file_, Access::change, [&](sqlite3* connection) {
    // An id that is gone matches no row, which gives false rather than an error.
    Statement statement(connection, "UPDATE links SET verification = ?2 WHERE id = ?1 RETURNING id");
    statement.bind(1, id);
    statement.bind(2, outcome);
    return change_one(statement);
  });
}

}  // namespace quorvel::history
