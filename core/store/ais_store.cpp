#include "core/store/ais_store.h"

#include "core/store/track_days.h"

namespace pelora {
namespace {

constexpr const char* kAisSchema = R"sql(
CREATE TABLE IF NOT EXISTS app_settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS ais_targets (
  mmsi INTEGER PRIMARY KEY,
  name TEXT,
  lat REAL,
  lon REAL,
  cog REAL,
  sog REAL,
  heading REAL,
  nav_status TEXT,
  ship_class TEXT NOT NULL,
  is_own INTEGER NOT NULL DEFAULT 0,
  source_device_id TEXT,
  last_seen_at TEXT NOT NULL,
  position_at TEXT,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS ais_track_samples (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  mmsi INTEGER NOT NULL,
  sampled_at TEXT NOT NULL,
  lat REAL NOT NULL,
  lon REAL NOT NULL,
  cog REAL,
  sog REAL
);
CREATE INDEX IF NOT EXISTS idx_ais_track_mmsi_time ON ais_track_samples(mmsi, sampled_at);
CREATE INDEX IF NOT EXISTS idx_ais_track_time ON ais_track_samples(sampled_at);
-- The live snapshot, which the map asks for every 2 s, reads the newest targets and the
-- own vessel. Without these it scans and sorts every vessel ever heard under the
-- store's lock (milliseconds at 3,000 rows, a tenth of a second and more at 100,000). The
-- expression is the live query's own, word for word, or SQLite does not use it.
CREATE INDEX IF NOT EXISTS idx_ais_targets_live ON ais_targets(COALESCE(position_at, last_seen_at));
CREATE INDEX IF NOT EXISTS idx_ais_targets_own ON ais_targets(is_own) WHERE is_own = 1;
)sql";

}  // namespace

Result<AisStore> open_ais_store(const std::filesystem::path& file) {
  auto db = db::open_store_file(file, kAisSchema, kAisLockPoisoned);
  if (!db) return fail(std::move(db).error());
  {
    auto connection = (*db)->lock();
    if (!connection) return fail(std::move(connection).error());
    // Every received sentence is a commit. In WAL mode NORMAL syncs at checkpoints
    // only: a crash of the application loses nothing, a power cut at most the last
    // commits, and the file stays sound either way; FULL would wait on the disk for
    // every sentence while holding the store's lock (pelora-store-bench). The larger
    // page cache keeps the vessel table and a day of tracks in memory for the polls.
    (void)(*connection)->exec("PRAGMA synchronous = NORMAL; PRAGMA cache_size = -32768");
    if (auto days = ensure_track_days(**connection); !days) return fail(std::move(days).error());
  }
  return AisStore{std::filesystem::absolute(file).lexically_normal().string(), std::move(db).value()};
}

Result<AisSession> lock_ais_session(const AisStore& store) {
  auto db = lock_ais_store(store);
  if (!db) return fail(std::move(db).error());
  return AisSession{std::move(db).value(), *store.statements, *store.fixes};
}

}  // namespace pelora
