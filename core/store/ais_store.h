// ais.sqlite3: vessels, track samples and the own-MMSI setting.
#pragma once

#include <filesystem>
#include <string>

#include "core/db/store_file.h"
#include "core/store/history_writes.h"
#include "core/store/statement_cache.h"
#include "core/store/unsaved_fixes.h"

namespace pelora {

inline constexpr const char* kAisLockPoisoned = "AIS database lock poisoned";

// Cheap to copy: copies share the one connection.
struct AisStore {
  std::string path;  // the file's path as shown in the AIS status
  db::SharedConnection db;
  // Statements kept on `db`; touched only while its lock is held.
  db::SharedStatementCache statements = std::make_shared<db::StatementCache>();
  // Every writer of the history notes here how its write went.
  std::shared_ptr<HistoryWrites> writes = std::make_shared<HistoryWrites>();
  // The rows not stored yet (a full disk); touched only while `db`'s lock is held.
  std::shared_ptr<UnsavedFixes> fixes = std::make_shared<UnsavedFixes>();
};

Result<AisStore> open_ais_store(const std::filesystem::path& file);

// The locked connection, or "AIS database lock poisoned".
inline Result<Locked<db::Connection>> lock_ais_store(const AisStore& store) { return store.db->lock(); }

// The locked connection with the store's kept statements and unsaved rows: what the
// store's own readers and writers work through, so that their hot statements are prepared
// once and no reader misses a row the store could not take.
struct AisSession {
  Locked<db::Connection> db;
  db::StatementCache& statements;
  UnsavedFixes& fixes;

  Result<db::StatementLoan> prepared(std::string_view sql) { return statements.get(*db, sql); }
  // A kept statement with no parameters and no rows, such as a savepoint's.
  Status run(std::string_view sql) {
    auto statement = prepared(sql);
    if (!statement) return fail(std::move(statement).error());
    return (*statement)->run();
  }
};

// Same lock and failure text as lock_ais_store.
Result<AisSession> lock_ais_session(const AisStore& store);

}  // namespace pelora
