// ais.sqlite3: vessels, track samples and the own-MMSI setting.
#pragma once

#include <filesystem>
#include <string>

#include "core/db/store_file.h"
#include "core/store/history_writes.h"
#include "core/store/statement_cache.h"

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
};

Result<AisStore> open_ais_store(const std::filesystem::path& file);

// The locked connection, or "AIS database lock poisoned".
inline Result<Locked<db::Connection>> lock_ais_store(const AisStore& store) { return store.db->lock(); }

// The locked connection with the store's kept statements: what the store's own readers
// and writers work through, so that their hot statements are prepared once.
struct AisSession {
  Locked<db::Connection> db;
  db::StatementCache& statements;

  Result<db::StatementLoan> prepared(std::string_view sql) { return statements.get(*db, sql); }
};

// Same lock and failure text as lock_ais_store.
Result<AisSession> lock_ais_session(const AisStore& store);

}  // namespace pelora
