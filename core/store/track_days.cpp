/*
 * Keeps a count of track samples per vessel and day inside the database itself. The SQL below
 * makes the table, the triggers that follow changes to the samples, and the first fill from
 * samples already there. ensure_track_days() rebuilds all of it unless the four objects exist,
 * while delete_every_track_sample() takes the delete trigger away for a bulk delete and recreates
 * it from the same text.
 */
#include "core/store/track_days.h"

namespace pelora {
namespace {

constexpr std::string_view kObjects[] = {"ais_track_days", "ais_track_days_on_insert", "ais_track_days_on_delete",
                                         "ais_track_days_on_update"};

// Keyed by day first: a range of days is one stretch of the table, and the days at a
// range's ends are found by their key.
constexpr std::string_view kTable = R"sql(
CREATE TABLE ais_track_days (
  day TEXT NOT NULL,
  mmsi INTEGER NOT NULL,
  sample_count INTEGER NOT NULL,
  PRIMARY KEY (day, mmsi)
) WITHOUT ROWID;
)sql";

constexpr std::string_view kOnInsert = R"sql(
CREATE TRIGGER ais_track_days_on_insert AFTER INSERT ON ais_track_samples BEGIN
  INSERT INTO ais_track_days (day, mmsi, sample_count) VALUES (substr(new.sampled_at, 1, 10), new.mmsi, 1)
    ON CONFLICT (day, mmsi) DO UPDATE SET sample_count = sample_count + 1;
END;
)sql";

// The DELETE has to come before the UPDATE: a count of 1 loses its row and the UPDATE then finds
// none, while 3 becomes 2. The other way round, 2 would drop to 1 and be deleted with one sample
// left.
constexpr std::string_view kOnDelete = R"sql(
CREATE TRIGGER ais_track_days_on_delete AFTER DELETE ON ais_track_samples BEGIN
  DELETE FROM ais_track_days
    WHERE day = substr(old.sampled_at, 1, 10) AND mmsi = old.mmsi AND sample_count <= 1;
  UPDATE ais_track_days SET sample_count = sample_count - 1
    WHERE day = substr(old.sampled_at, 1, 10) AND mmsi = old.mmsi;
END;
)sql";

constexpr std::string_view kOnUpdate = R"sql(
CREATE TRIGGER ais_track_days_on_update AFTER UPDATE OF mmsi, sampled_at ON ais_track_samples BEGIN
  DELETE FROM ais_track_days
    WHERE day = substr(old.sampled_at, 1, 10) AND mmsi = old.mmsi AND sample_count <= 1;
  UPDATE ais_track_days SET sample_count = sample_count - 1
    WHERE day = substr(old.sampled_at, 1, 10) AND mmsi = old.mmsi;
  INSERT INTO ais_track_days (day, mmsi, sample_count) VALUES (substr(new.sampled_at, 1, 10), new.mmsi, 1)
    ON CONFLICT (day, mmsi) DO UPDATE SET sample_count = sample_count + 1;
END;
)sql";

constexpr std::string_view kDropAll = R"sql(
DROP TRIGGER IF EXISTS ais_track_days_on_insert;
DROP TRIGGER IF EXISTS ais_track_days_on_delete;
DROP TRIGGER IF EXISTS ais_track_days_on_update;
DROP TABLE IF EXISTS ais_track_days;
)sql";

constexpr std::string_view kCountSamples = R"sql(
INSERT INTO ais_track_days (day, mmsi, sample_count)
  SELECT substr(sampled_at, 1, 10), mmsi, COUNT(*) FROM ais_track_samples GROUP BY 1, 2;
)sql";

// Compares names alone: a file that holds all four keeps its trigger text as it is.
Result<bool> has_every_object(db::Connection& db) {
  auto select = db.prepare("SELECT COUNT(*) FROM sqlite_master WHERE name IN (?1, ?2, ?3, ?4)");
  if (!select) return fail(std::move(select).error());
  for (int i = 0; i < 4; ++i) select->bind(i + 1, kObjects[i]);
  auto row = select->step();
  if (!row) return fail(std::move(row).error());
  return select->int64(0) == 4;
}

}  // namespace

Status ensure_track_days(db::Connection& db) {
  auto present = has_every_object(db);
  if (!present) return fail(std::move(present).error());
  if (*present) return {};
  // IMMEDIATE takes the write lock at once, so no other connection can add a sample while the
  // counts are rebuilt.
  auto transaction = db::Transaction::begin(db, "BEGIN IMMEDIATE");
  if (!transaction) return fail(std::move(transaction).error());
  for (const auto sql : {kDropAll, kTable, kOnInsert, kOnDelete, kOnUpdate, kCountSamples}) {
    if (auto done = db.exec(sql); !done) return done;
  }
  return transaction->commit();
}

// With the trigger gone the counts must be emptied explicitly, and a failure before the last
// statement leaves the trigger dropped until the caller rolls back.
Status delete_every_track_sample(db::Connection& db) {
  // Without a delete trigger SQLite empties a table whole instead of row by row: with
  // five million samples that is seconds instead of half a minute.
  for (const auto sql :
       {std::string_view("DROP TRIGGER ais_track_days_on_delete"), std::string_view("DELETE FROM ais_track_samples"),
        std::string_view("DELETE FROM ais_track_days"), kOnDelete}) {
    if (auto done = db.exec(sql); !done) return done;
  }
  return {};
}

// "2026-03-09" gives "2026-03-0:", which sorts after every time on the 9th and before
// "2026-03-10"; an empty day stays empty.
std::string after_track_day(std::string_view day) {
  std::string after(day);
  if (!after.empty()) ++after.back();
  return after;
}

}  // namespace pelora
