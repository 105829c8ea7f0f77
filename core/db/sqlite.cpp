/*
 * Wraps a SQLite connection, its prepared statements and its transactions as move-only owners, and
 * turns failures into text. Connection prepares a Statement; the caller binds, steps and reads
 * columns, then resets it to run it again. Failure text goes through one function, so a full disk
 * reads the same wherever it is met. Failures in exec and step, and a transaction dropped without
 * a commit, also try to shrink the WAL file, which works only outside an open transaction.
 */
#include "core/db/sqlite.h"

#include <utility>

#include "core/base/disk_full.h"

namespace pelora::db {

bool is_disk_full(int code, int system_errno) {
  // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
  // 0xff gives 10, SQLITE_IOERR.
  const int primary = code & 0xff;
  if (primary == SQLITE_FULL) return true;
  return (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && is_no_space_error(system_errno);
}

std::string failure_text(sqlite3* db) {
  if (db == nullptr) return "database is not open";
  if (is_disk_full(sqlite3_extended_errcode(db), sqlite3_system_errno(db))) return std::string(kDiskFullText);
  return sqlite3_errmsg(db);
}

namespace {

// A write that fails leaves the frames it had written in the WAL file, and SQLite keeps
// the file's size for the next writes: on a full disk those bytes are exactly what every
// other write, and every other program, lacks. A checkpoint that truncates the file gives
// them back; it can run only once no transaction is open.
void give_back_wal_space(sqlite3* db) {
  // Autocommit is off while a transaction is open. A failure inside one therefore passes through
  // here without effect, and the Transaction destructor calls again after its rollback.
  if (db == nullptr || sqlite3_get_autocommit(db) == 0) return;
  sqlite3_file* wal = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK) return;
  sqlite3_int64 size = 0;
  // An absent or empty journal file has nothing to give back, so no checkpoint is tried.
  if (wal == nullptr || wal->pMethods == nullptr || wal->pMethods->xFileSize(wal, &size) != SQLITE_OK || size == 0) {
    return;
  }
  (void)sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// failure_text, and on a full disk the WAL's space given back.
std::string failed(sqlite3* db) {
  // Taken before the checkpoint, which runs on the same connection and can replace its last error.
  std::string text = failure_text(db);
  if (text == kDiskFullText) give_back_wal_space(db);
  return text;
}

}  // namespace

Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The v2 close accepts statements that are not finalized yet: SQLite keeps the connection
    // alive until the last of them goes.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

Result<Connection> Connection::open(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the error and has to be closed. The
    // text is read first; without a handle only the result code is left to describe.
    std::string message = db != nullptr ? failure_text(db) : sqlite3_errstr(rc);
    if (db != nullptr) sqlite3_close_v2(db);
    return fail(std::move(message));
  }
  return Connection(db);
}

Status Connection::exec(std::string_view sql) {
  char* error = nullptr;
  // sqlite3_exec needs a terminating zero, which a string_view does not promise.
  const std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The library's text says the same as its error code, which also tells a full disk.
    sqlite3_free(error);
    return fail(failed(db_));
  }
  return {};
}

Result<Statement> Connection::prepare_with(std::string_view sql, unsigned flags) {
  sqlite3_stmt* stmt = nullptr;
  // Only the first statement in `sql` is compiled, and what follows it is ignored. Blank or
  // comment-only text succeeds with a null statement, for which valid() is false.
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), flags, &stmt, nullptr) != SQLITE_OK) {
    return fail(last_error());
  }
  return Statement(stmt);
}

Result<Statement> Connection::prepare(std::string_view sql) { return prepare_with(sql, 0); }
Result<Statement> Connection::prepare_persistent(std::string_view sql) {
  return prepare_with(sql, SQLITE_PREPARE_PERSISTENT);
}

Status Connection::set_busy_timeout(int milliseconds) {
  if (sqlite3_busy_timeout(db_, milliseconds) != SQLITE_OK) return fail(last_error());
  return {};
}

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }
std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
std::string Connection::last_error() const { return failure_text(db_); }

Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bind(int index, double value) {
  sqlite3_bind_double(stmt_, index, value);
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before step().
  sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Statement& Statement::bind_null(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The connection is asked from the statement itself, so a Statement holds no pointer to a
  // Connection that might have moved.
  return fail(failed(sqlite3_db_handle(stmt_)));
}

Status Statement::run() {
  auto stepped = step();
  while (stepped.ok() && *stepped) stepped = step();
  if (!stepped) return fail(std::move(stepped).error());
  return {};
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset alone keeps the old values; cleared, a parameter not bound again reads as NULL.
  sqlite3_clear_bindings(stmt_);
}

bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
int Statement::column_type(int column) const { return sqlite3_column_type(stmt_, column); }

std::string Statement::column_name(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return name != nullptr ? name : "";
}
std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::text(int column) const {
  const auto* bytes = sqlite3_column_text(stmt_, column);
  // Asked after the text call, which may convert the value and so change its length. Copying by
  // size keeps embedded zero bytes.
  const int size = sqlite3_column_bytes(stmt_, column);
  return bytes == nullptr ? std::string()
                          : std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

std::optional<double> Statement::opt_real(int column) const {
  // Checked first because SQLite reads NULL as 0.0, the same as a stored zero.
  if (is_null(column)) return std::nullopt;
  return real(column);
}

std::optional<std::string> Statement::opt_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

Result<Transaction> Transaction::begin(Connection& db, std::string_view mode) {
  if (auto began = db.exec(mode); !began) return fail(std::move(began).error());
  // The transaction keeps the address of `db`, which must stay in place until the transaction
  // ends.
  return Transaction(db);
}

Transaction::Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Transaction::~Transaction() {
  if (db_ == nullptr) return;
  // A transaction ends this way only on a failure; what it wrote goes back to the disk.
  (void)db_->exec("ROLLBACK");
  // Has to follow the rollback: with the transaction still open it would return at once.
  give_back_wal_space(db_->raw());
}

Status Transaction::commit() {
  if (db_ == nullptr) return fail("transaction already finished");
  auto committed = db_->exec("COMMIT");
  // Cleared only on success. After a failed COMMIT the destructor still rolls back, or the caller
  // may try again.
  if (committed) db_ = nullptr;
  return committed;
}

}  // namespace pelora::db
