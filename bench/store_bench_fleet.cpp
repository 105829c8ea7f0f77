/*
 * Fills an AIS store with made-up vessels and track samples through one SQL batch on a locked
 * connection. Recursive queries inside SQLite make the rows, so no C++ loop binds them one by one,
 * and their times are offsets back from the caller's `now`. The MMSI ranges of the three track
 * groups follow one another from kFirstMmsi, and in both shapes of the header they stay within the
 * vessel rows.
 */
#include "store_bench_fleet.h"

#include <string>

namespace pelora::bench {
namespace {

constexpr int kPassingSamples = 10;
constexpr std::int64_t kDaySamples = 1440;  // one a minute
// As a double this prints as 15552000.000000, so SQLite divides in floating point; whole numbers
// would cut the fraction off the sample offsets.
constexpr double kHalfYear = 180.0 * 86400.0;

}  // namespace

// 20 × 245,340 + 30 × 1,440 + 5,000 × 10 = 4,906,800 + 43,200 + 50,000; changing one count means
// rebalancing another.
static_assert(kFullFleet.long_tracks * kFullFleet.long_samples + kFullFleet.day_tracks * kDaySamples +
                  kFullFleet.passing_tracks * kPassingSamples ==
              5000000);

Status build_fleet_history(const AisStore& store, SystemTime now, const FleetShape& shape) {
  auto db = lock_ais_store(store);
  if (!db) return fail(std::move(db).error());
  auto& conn = **db;
  // SQLite's own clock would differ from `now`; times are offsets from one anchor text.
  const std::string anchor = format_rfc3339_ms(now);
  // An unfinished strftime call: each use has to append an offset such as '-60 seconds' and the
  // closing bracket.
  const std::string t = "strftime('%Y-%m-%dT%H:%M:%fZ', '" + anchor + "', ";
  // Each recursive query starts at 0 and adds rows while below count - 1, so N gives 0 to N - 1,
  // and a count of 0 still gives one row. In the full fleet, vessel 2999 was heard 2999 × 0.6 =
  // 1799.4 seconds ago and vessel 3001 1800 + 650 = 2450 seconds ago. Long tracks step by 15552000
  // / 245340, about 63.4 seconds. Passing vessel k lies about 3100 × k seconds back, which keeps
  // the last one, 4999, within the 180 days.
  const std::string batch =
      "BEGIN;"
      // A file from before the day counts: opening it again counts its samples once.
      "DROP TRIGGER ais_track_days_on_insert; DROP TRIGGER ais_track_days_on_delete;"
      "DROP TRIGGER ais_track_days_on_update; DROP TABLE ais_track_days;"
      // Vessel rows: the first `live` heard in the last 30 minutes, the rest over two years.
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(shape.vessels - 1) +
      ") INSERT INTO ais_targets (mmsi, name, lat, lon, cog, sog, heading, nav_status, ship_class, is_own, "
      "source_device_id, last_seen_at, position_at, updated_at) SELECT " +
      std::to_string(kFirstMmsi) +
      " + i, 'VESSEL ' || i, 8 + (i % 997) * 0.006, 103 + (i % 991) * 0.008, (i * 7) % 360, (i % 150) * 0.1, "
      "(i * 7) % 360, 'UnderWayUsingEngine', CASE WHEN i % 4 = 0 THEN 'class_b' ELSE 'class_a' END, "
      "CASE WHEN i = 0 THEN 1 ELSE 0 END, 'udp:10110', ts, ts, ts FROM (SELECT i, " +
      t + "'-' || (CASE WHEN i < " + std::to_string(shape.live) + " THEN i * " + std::to_string(1800.0 / shape.live) +
      " ELSE 1800 + (i - " + std::to_string(shape.live) + ") * 650 END) || ' seconds') AS ts FROM n);" +
      // Samples in time order, as a receiver writes them.
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(shape.long_samples - 1) + "), v(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM v WHERE k < " +
      std::to_string(shape.long_tracks - 1) +
      ") INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon, cog, sog) SELECT " + std::to_string(kFirstMmsi) +
      " + k, " + t + "'-' || (" + std::to_string(kHalfYear) + " * (" + std::to_string(shape.long_samples) + " - i) / " +
      std::to_string(shape.long_samples) + ") || ' seconds'), 9 + i * 0.000004, 105 + k * 0.05, 45.5, 7.2 FROM n, v;" +
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kDaySamples - 1) +
      "), v(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM v WHERE k < " + std::to_string(shape.day_tracks - 1) +
      ") INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon, cog, sog) SELECT " +
      std::to_string(kFirstMmsi + shape.long_tracks) + " + k, " + t + "'-' || ((" + std::to_string(kDaySamples) +
      " - i) * 60) || ' seconds'), 10 + i * 0.0002, 106 + k * 0.05, 90.0, 8.1 FROM n, v;" +
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kPassingSamples - 1) + "), v(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM v WHERE k < " +
      std::to_string(shape.passing_tracks - 1) +
      ") INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon, cog, sog) SELECT " +
      std::to_string(kFirstMmsi + shape.long_tracks + shape.day_tracks) + " + k, " + t +
      "'-' || (k * 3100 + i * 60) || ' seconds'), " + "11 + i * 0.001, 107 + k * 0.0001, NULL, NULL FROM n, v;" +
      "INSERT INTO app_settings (key, value) VALUES ('own_mmsi', '" + std::to_string(kFirstMmsi) + "');" + "COMMIT;";
  return conn.exec(batch);
}

}  // namespace pelora::bench
