// A thin RAII layer over SQLite's C API: every path finalizes its statements and rolls
// back its transactions, and every failure comes back as the library's own error text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace pelora::db {

class Statement;

// True when a failure with SQLite's extended result code `code` means the disk is full:
// SQLITE_FULL, or an I/O or open error whose system error (`system_errno`, as
// sqlite3_system_errno gives it) is ENOSPC or EDQUOT. The shared WAL index, which SQLite
// grows a page at a time, fails as an I/O error of that kind.
bool is_disk_full(int code, int system_errno);

// The failure text of the connection's last error: the library's own text, or the one
// full-disk message (core/base/disk_full.h).
std::string failure_text(sqlite3* db);

class Connection {
 public:
  Connection() = default;
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  static Result<Connection> open(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                                                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE);

  // Runs one or more statements with no parameters and no rows wanted.
  Status exec(std::string_view sql);
  Result<Statement> prepare(std::string_view sql);
  // Kept statements are prepared once and reused; see Statement::reset.
  Result<Statement> prepare_persistent(std::string_view sql);

  Status set_busy_timeout(int milliseconds);
  std::int64_t changes() const;
  std::int64_t last_insert_rowid() const;
  // failure_text of the last error.
  std::string last_error() const;

  sqlite3* raw() const { return db_; }
  bool is_open() const { return db_ != nullptr; }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  Result<Statement> prepare_with(std::string_view sql, unsigned flags);
  sqlite3* db_ = nullptr;
};

// One prepared statement. Parameters are numbered from 1, columns from 0.
class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, std::uint32_t value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Statement& bind_null(int index);
  template <typename T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind_null(index);
  }

  // True when a row is ready, false when the statement is done; a failure gives the error text.
  Result<bool> step();
  // Runs a statement that returns no rows to completion.
  Status run();
  // Makes the statement ready to run again; bindings are cleared.
  void reset();

  bool is_null(int column) const;
  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL of the current row.
  int column_type(int column) const;
  std::string column_name(int column) const;
  std::int64_t int64(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  std::optional<double> opt_real(int column) const;
  std::optional<std::string> opt_text(int column) const;

  bool valid() const { return stmt_ != nullptr; }

 private:
  friend class Connection;
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  sqlite3_stmt* stmt_ = nullptr;
};

// Rolls back unless committed, so an early return can never leave a transaction open.
class Transaction {
 public:
  static Result<Transaction> begin(Connection& db, std::string_view mode = "BEGIN");
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  Status commit();

 private:
  explicit Transaction(Connection& db) : db_(&db) {}
  Connection* db_ = nullptr;
};

}  // namespace pelora::db
