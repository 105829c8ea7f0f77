/*
 * Opens the spot database through the shared store-file helper, giving it the schema and the text
 * for a poisoned lock.
 */
#include "core/spots/spot_store.h"

namespace pelora {
namespace {

// IF NOT EXISTS leaves a table that is already there as it is, so a column added here does not
// reach existing files. AUTOINCREMENT keeps the id of a deleted spot from being given out again.
constexpr const char* kSpotSchema = R"sql(
CREATE TABLE IF NOT EXISTS fishing_spots (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  lat REAL NOT NULL,
  lon REAL NOT NULL,
  note TEXT,
  species TEXT NOT NULL DEFAULT '[]',
  depth_m REAL,
  rating INTEGER,
  source TEXT NOT NULL DEFAULT 'manual',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS app_settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql";

}  // namespace

Result<SpotStore> open_spot_store(const std::filesystem::path& file) {
  auto db = db::open_store_file(file, kSpotSchema, kSpotLockPoisoned);
  if (!db) return fail(std::move(db).error());
  return SpotStore{std::move(db).value()};
}

}  // namespace pelora
