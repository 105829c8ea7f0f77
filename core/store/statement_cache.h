// Prepared statements kept for the life of a connection, so that the hot paths (one
// upsert per received sentence) never parse their SQL again.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/db/sqlite.h"

namespace pelora::db {

// A kept statement on loan: reset (and its bindings cleared) when the loan ends, so a
// statement left half-stepped by an early return never holds a read snapshot open.
class StatementLoan {
 public:
  explicit StatementLoan(Statement& statement) : statement_(&statement) {}
  StatementLoan(StatementLoan&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
  StatementLoan& operator=(StatementLoan&&) = delete;
  StatementLoan(const StatementLoan&) = delete;
  StatementLoan& operator=(const StatementLoan&) = delete;
  ~StatementLoan() {
    if (statement_ != nullptr) statement_->reset();
  }

  Statement& operator*() { return *statement_; }
  Statement* operator->() { return statement_; }

 private:
  Statement* statement_;
};

// Not thread-safe by itself: it is used only by the holder of the connection's lock.
class StatementCache {
 public:
  // The kept statement for `sql` on `db`, prepared on first use.
  Result<StatementLoan> get(Connection& db, std::string_view sql);

 private:
  sqlite3* owner_ = nullptr;
  // A deque, so that adding a statement never moves one that is on loan.
  std::deque<std::pair<std::string, Statement>> statements_;
};

using SharedStatementCache = std::shared_ptr<StatementCache>;

}  // namespace pelora::db
