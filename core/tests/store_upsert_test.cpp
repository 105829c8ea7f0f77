/*
 * Drives the AIS store's write path and reads back what it left in ais_targets and
 * ais_track_samples. Reports go in through the fixture's upsert, through upsert_target where a
 * test needs the error text, or through a TargetWriteBatch; a true result means a track sample was
 * written, not merely that the row changed. Failures are provoked with SQL triggers, unreadable
 * settings or damaged samples, and the tests then check both the error and that no half of an
 * update stayed. The last tests need no store and pin how MMSI settings and time texts are parsed.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "ais_store_fixture.h"
#include "core/store/own_mmsi.h"
#include "core/store/target_write_batch.h"
#include "core/store/utc_time.h"
#include "core/store/vessel_upsert.h"
#include "core/tests/stored_own_mmsi.h"

namespace pelora {
namespace {

using testing::at;
using testing::position_report;
using testing::stored_own_mmsi;

// Some SQL below spells this number out as literal text, so a change here has to be made there
// too. kVessel + 1 serves as the unrelated second vessel.
constexpr std::uint32_t kVessel = 574001234;

// The vessel's row as the store holds it, for comparing whole rows.
struct Row {
  std::optional<std::string> name;
  // Optional, so that a NULL column stays distinct from 0, which is a valid latitude, course and
  // speed.
  std::optional<double> lat, lon, cog, sog, heading;
  std::optional<std::string> nav_status;
  std::string ship_class;
  std::int64_t is_own = 0;
  std::optional<std::string> source;
  std::string last_seen_at;
  // Time of the last accepted position. It falls behind last_seen_at when an update brings no
  // usable position.
  std::optional<std::string> position_at;
  std::string updated_at;
};

class UpsertTest : public testing::AisStoreTest {
 protected:
  // Empty when the vessel has no row, which is how tests show that a write left nothing. A failed
  // step also gives empty, but is recorded as a test failure first. It takes the store's lock
  // itself, so tests call it only after a batch's scope has ended.
  std::optional<Row> row(std::uint32_t mmsi) {
    auto db = lock_ais_store(store_);
    EXPECT_TRUE(db.ok());
    auto st = (*db)->prepare(
        "SELECT name, lat, lon, cog, sog, heading, nav_status, ship_class, is_own, source_device_id, "
        "last_seen_at, position_at, updated_at FROM ais_targets WHERE mmsi = ?1");
    EXPECT_TRUE(st.ok());
    auto found = st->bind(1, mmsi).step();
    EXPECT_TRUE(found.ok());
    if (!found.ok() || !*found) return std::nullopt;
    // Columns count from 0 here while bind counts from 1. The indices follow the SELECT above, so
    // a column added in its middle shifts all later ones.
    return Row{st->opt_text(0), st->opt_real(1),  st->opt_real(2), st->opt_real(3), st->opt_real(4),
               st->opt_real(5), st->opt_text(6),  st->text(7),     st->int64(8),    st->opt_text(9),
               st->text(10),    st->opt_text(11), st->text(12)};
  }

  std::int64_t samples(std::uint32_t mmsi) {
    return count("SELECT COUNT(*) FROM ais_track_samples WHERE mmsi = " + std::to_string(mmsi));
  }
};

TEST_F(UpsertTest, FirstPositionCreatesTheRowAndOneSample) {
  auto report = position_report(kVessel, at("2026-03-01T08:00:00.250Z"), 10.5, 106.75);
  report.heading = 44.0;
  report.nav_status = "UnderWayUsingEngine";
  report.name = "SEA STAR";
  report.source_device_id = "udp:10110";
  EXPECT_TRUE(upsert(report));

  const auto stored = row(kVessel);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "SEA STAR");
  EXPECT_EQ(stored->lat, 10.5);
  EXPECT_EQ(stored->lon, 106.75);
  // Course, speed and class were not set above; they are what position_report fills in by itself.
  EXPECT_EQ(stored->cog, 45.0);
  EXPECT_EQ(stored->sog, 8.5);
  EXPECT_EQ(stored->heading, 44.0);
  EXPECT_EQ(stored->nav_status, "UnderWayUsingEngine");
  EXPECT_EQ(stored->ship_class, "class_a");
  EXPECT_EQ(stored->is_own, 0);
  EXPECT_EQ(stored->source, "udp:10110");
  EXPECT_EQ(stored->last_seen_at, "2026-03-01T08:00:00.250Z");
  // All three times come from the report and not from the machine's clock, so the test can compare
  // exact texts.
  EXPECT_EQ(stored->position_at, stored->last_seen_at);
  EXPECT_EQ(stored->updated_at, stored->last_seen_at);
  EXPECT_EQ(samples(kVessel), 1);
  // samples() only counts rows, so the sample's own values are matched in SQL.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ais_track_samples WHERE sampled_at = '2026-03-01T08:00:00.250Z' AND "
                  "lat = 10.5 AND lon = 106.75 AND cog = 45.0 AND sog = 8.5"),
            1);
}

// A vessel's newest sample lies at 10:00:00.000; a second report arrives at an offset.
TEST_F(UpsertTest, SamplesAtMostAboutOncePerMinute) {
  struct Case {
    const char* second_report;
    bool sampled;
  };
  // The expected values follow one rule: the gap to the newest sample, cut to whole seconds toward
  // zero, must be at least 60 or below 0. So 59.999 s becomes 59 and is skipped, -0.5 s becomes 0
  // and is skipped, and -1 s is sampled.
  const Case cases[] = {
      {"2026-03-01T10:00:30.000Z", false},  // 30 s later
      {"2026-03-01T10:00:59.999Z", false},  // still within the minute
      {"2026-03-01T10:01:00.000Z", true},   // one minute later
      {"2026-03-01T10:00:00.000Z", false},  // the same time text
      {"2026-03-01T09:59:55.000Z", true},   // 5 s before: a clock set back
      {"2026-03-01T09:59:59.500Z", false},  // half a second before truncates to 0
      {"2026-03-01T09:59:59.000Z", true},   // one whole second before
  };
  // Each case gets its own vessel, so that one case's samples cannot decide the next.
  std::uint32_t mmsi = 100000001;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second_report);
    EXPECT_TRUE(upsert(position_report(mmsi, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0)));
    EXPECT_EQ(upsert(position_report(mmsi, at(c.second_report), 10.01, 106.01)), c.sampled);
    EXPECT_EQ(samples(mmsi), c.sampled ? 2 : 1);
    // The row follows every report, sampled or not.
    EXPECT_EQ(row(mmsi)->lat, 10.01);
    // The position time may go backwards: for the report 5 s before, the row ends at 09:59:55.
    EXPECT_EQ(row(mmsi)->position_at, format_rfc3339_ms(at(c.second_report)));
    ++mmsi;
  }
  // A late report at the time of an older sample, not the newest, adds no second one.
  EXPECT_TRUE(upsert(position_report(mmsi, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0)));
  EXPECT_TRUE(upsert(position_report(mmsi, at("2026-03-01T10:01:00.000Z"), 10.0, 106.0)));
  // The newest sample is now at 10:01:00, so this report lies 60 s before it and the rule for a
  // clock set back would sample it. The sample the vessel already has at exactly 10:00:00 is what
  // prevents that.
  EXPECT_FALSE(upsert(position_report(mmsi, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0)));
  EXPECT_EQ(samples(mmsi), 2);
}

// The reports come 30, 45 and 60 s after the sample. The last is only 15 s after the report before
// it, so measuring from the row's time would wrongly skip it.
TEST_F(UpsertTest, ReportsWithinAMinuteMoveTheRowButNotTheTrack) {
  EXPECT_TRUE(upsert(position_report(kVessel, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0)));
  EXPECT_FALSE(upsert(position_report(kVessel, at("2026-03-01T10:00:30.000Z"), 10.1, 106.1)));
  EXPECT_FALSE(upsert(position_report(kVessel, at("2026-03-01T10:00:45.000Z"), 10.2, 106.2)));
  // Measured from the newest sample, not from the latest report.
  EXPECT_TRUE(upsert(position_report(kVessel, at("2026-03-01T10:01:00.000Z"), 10.3, 106.3)));
  EXPECT_EQ(samples(kVessel), 2);
}

TEST_F(UpsertTest, StaticDataKeepsThePositionAndAdvancesLastSeen) {
  auto first = position_report(kVessel, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0);
  first.heading = 90.0;
  first.nav_status = "Moored";
  EXPECT_TRUE(upsert(first));
  const auto before = *row(kVessel);

  // Sets neither position, course, speed, heading nor status. A field left unset means "not
  // reported" and must keep the stored value instead of clearing it.
  TargetUpdate name_only;
  name_only.mmsi = kVessel;
  name_only.seen_at = at("2026-03-01T10:05:00.000Z");
  name_only.name = "BINH AN 01";
  name_only.ship_class = "class_a";
  // False although five minutes have passed since the last sample: without a position there is
  // nothing to put on the track.
  EXPECT_FALSE(upsert(name_only));

  const auto after = *row(kVessel);
  EXPECT_EQ(after.name, "BINH AN 01");
  EXPECT_EQ(after.lat, before.lat);
  EXPECT_EQ(after.lon, before.lon);
  EXPECT_EQ(after.cog, before.cog);
  EXPECT_EQ(after.sog, before.sog);
  EXPECT_EQ(after.heading, before.heading);
  EXPECT_EQ(after.nav_status, before.nav_status);
  EXPECT_EQ(after.position_at, before.position_at);
  EXPECT_EQ(after.last_seen_at, "2026-03-01T10:05:00.000Z");
  EXPECT_EQ(after.updated_at, "2026-03-01T10:05:00.000Z");
  EXPECT_EQ(samples(kVessel), 1);
}

// Latitude must lie in -90 to 90 and longitude in -180 to 180, edges included. Anything else turns
// the report into one without a position; it is not an error, and the rest of it is still stored.
TEST_F(UpsertTest, PositionsOffTheGlobeAreNoPosition) {
  struct Case {
    const char* what;
    double lat;
    double lon;
  };
  // NaN compares false with every bound, so a check that only asks whether a value is too small or
  // too large would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"latitude 95", 95.0, 106.0}, {"latitude -90.5", -90.5, 106.0}, {"longitude 181", 10.0, 181.0},
      {"latitude NaN", nan, 106.0}, {"longitude inf", 10.0, inf},     {"longitude -inf", 10.0, -inf},
  };
  std::uint32_t mmsi = 200000001;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(upsert(position_report(mmsi, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0)));
    // Ten minutes after the first report, so the once-a-minute rule cannot be the reason that no
    // sample is written.
    auto bad = position_report(mmsi, at("2026-03-01T10:10:00.000Z"), c.lat, c.lon);
    bad.cog = 270.0;
    bad.sog = 3.5;
    EXPECT_FALSE(upsert(bad));
    const auto stored = *row(mmsi);
    EXPECT_EQ(stored.lat, 10.0);
    EXPECT_EQ(stored.lon, 106.0);
    EXPECT_EQ(stored.position_at, "2026-03-01T10:00:00.000Z");
    EXPECT_EQ(stored.last_seen_at, "2026-03-01T10:10:00.000Z");
    // Course and speed of that report still count.
    EXPECT_EQ(stored.cog, 270.0);
    EXPECT_EQ(stored.sog, 3.5);
    EXPECT_EQ(samples(mmsi), 1);
    ++mmsi;
  }
  // The edges of the globe, and 0, 0, are positions.
  for (const auto& [lat, lon] : {std::pair{90.0, 180.0}, {-90.0, -180.0}, {0.0, 0.0}}) {
    EXPECT_TRUE(upsert(position_report(mmsi++, at("2026-03-01T10:00:00.000Z"), lat, lon)));
  }
}

// The class moves only from unknown to known: a new vessel may be stored as "unknown", class_a
// replaces that, and a later "unknown" no longer overwrites it.
TEST_F(UpsertTest, AnUnknownClassKeepsTheKnownOne) {
  auto gps_fix = position_report(kVessel, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0);
  gps_fix.ship_class = "unknown";
  upsert(gps_fix);
  EXPECT_EQ(row(kVessel)->ship_class, "unknown");

  upsert(position_report(kVessel, at("2026-03-01T10:01:00.000Z"), 10.0, 106.0));
  EXPECT_EQ(row(kVessel)->ship_class, "class_a");
  gps_fix.seen_at = at("2026-03-01T10:02:00.000Z");
  upsert(gps_fix);
  EXPECT_EQ(row(kVessel)->ship_class, "class_a");
}

TEST_F(UpsertTest, TheOwnFlagIsNeverTakenBackByAnUpsert) {
  exec("INSERT INTO app_settings (key, value) VALUES ('own_mmsi', '574001234')");
  upsert(position_report(kVessel, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0));
  EXPECT_EQ(row(kVessel)->is_own, 1);
  // With the setting gone, the next report matches no own MMSI. The 1 that is still expected can
  // then come only from the row itself.
  exec("DELETE FROM app_settings");
  upsert(position_report(kVessel, at("2026-03-01T10:01:00.000Z"), 10.0, 106.0));
  EXPECT_EQ(row(kVessel)->is_own, 1);

  // A report the receiver marks as its own (VDO) flags the vessel without a setting.
  auto own_report = position_report(kVessel + 1, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0);
  own_report.is_own = true;
  upsert(own_report);
  EXPECT_EQ(row(kVessel + 1)->is_own, 1);
}

// Deciding whether to sample needs the time of the newest sample. When that text cannot be parsed
// the whole upsert fails, so the row also keeps its old position and last_seen_at instead of
// moving on without a track.
TEST_F(UpsertTest, AnUnreadableNewestSampleStopsThatVesselsPositionsWhole) {
  upsert(position_report(kVessel, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0));
  // Sorts after every digit, so it is the newest sample in text order.
  exec("INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon) VALUES (574001234, 'garbage', 1, 1)");
  const auto before = *row(kVessel);

  auto written = upsert_target(store_, position_report(kVessel, at("2026-03-01T10:05:00.000Z"), 11.0, 107.0));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "invalid time garbage: input contains invalid characters");
  const auto after = *row(kVessel);
  EXPECT_EQ(after.lat, before.lat);
  EXPECT_EQ(after.last_seen_at, before.last_seen_at);
  // These are the first report's sample and the inserted garbage; the refused report added none.
  EXPECT_EQ(samples(kVessel), 2);

  // Other vessels are not affected, and the failed upsert left no transaction open.
  EXPECT_TRUE(upsert(position_report(kVessel + 1, at("2026-03-01T10:05:00.000Z"), 11.0, 107.0)));
}

TEST_F(UpsertTest, AFailedSampleWriteRollsTheRowBack) {
  upsert(position_report(kVessel, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0));
  // The trigger touches only the sample insert. In SQLite, RAISE(ABORT) undoes just the statement
  // it stops, so a row already updated goes back only if the upsert rolls back both writes
  // together.
  exec("CREATE TRIGGER refuse BEFORE INSERT ON ais_track_samples BEGIN SELECT RAISE(ABORT, 'disk says no'); END");

  auto written = upsert_target(store_, position_report(kVessel, at("2026-03-01T10:05:00.000Z"), 11.0, 107.0));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "disk says no");
  EXPECT_EQ(row(kVessel)->lat, 10.0);
  EXPECT_EQ(row(kVessel)->last_seen_at, "2026-03-01T10:00:00.000Z");

  exec("DROP TRIGGER refuse");
  // The very report that was refused before. Its true result shows that the failed attempt left no
  // sample behind to count as the newest.
  EXPECT_TRUE(upsert(position_report(kVessel, at("2026-03-01T10:05:00.000Z"), 11.0, 107.0)));
  EXPECT_EQ(row(kVessel)->lat, 11.0);
}

// Each upsert depends on the own_mmsi setting to tell whether a vessel is the own one. A setting
// that is not a number therefore refuses the write altogether, and no row is created with a
// guessed flag.
TEST_F(UpsertTest, StoreFailuresReachTheCaller) {
  exec("INSERT INTO app_settings (key, value) VALUES ('own_mmsi', 'my boat')");
  auto written = upsert_target(store_, position_report(kVessel, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "own MMSI setting is not a number: my boat");
  EXPECT_FALSE(row(kVessel));
}

TEST_F(UpsertTest, APoisonedLockRefusesEveryone) {
  try {
    // It has to be a named variable: the lock must still be held when the exception passes, since
    // being released during that unwinding is what poisons it. A temporary would be released
    // before the throw.
    auto held = store_.db->lock();
    throw std::runtime_error("a writer died holding the lock");
  } catch (const std::runtime_error&) {
  }
  auto written = upsert_target(store_, position_report(kVessel, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "AIS database lock poisoned");
  // Reads are refused as well as writes, with the same message.
  EXPECT_EQ(stored_own_mmsi(store_).error(), "AIS database lock poisoned");
}

TEST_F(UpsertTest, ABatchKeepsTheUpdatesBeforeAFailureAndNothingOfIt) {
  // Only vessel 2's sample is refused, so its update fails in one half while vessel 1 passes
  // through the same batch.
  exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON ais_track_samples WHEN NEW.mmsi = 2 "
      "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
  {
    // The inner scope ends the batch, and with it the hold on the lock, before row() and samples()
    // take that lock again.
    auto batch = TargetWriteBatch::open(store_);
    ASSERT_TRUE(batch.ok()) << batch.error();
    EXPECT_TRUE(batch->upsert(position_report(1, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0)).value());
    auto failed = batch->upsert(position_report(2, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "disk says no");
    // Counts the updates that went in, not the attempts: one of two.
    EXPECT_EQ(batch->size(), 1u);
    // A refused update undoes only itself. The batch's transaction stays usable and can still be
    // committed.
    ASSERT_TRUE(batch->commit().ok());
  }
  EXPECT_TRUE(row(1));
  EXPECT_FALSE(row(2));  // its row went with its sample
  EXPECT_EQ(samples(1), 1);

  // A batch that is dropped uncommitted leaves nothing, and the lock free.
  {
    auto batch = TargetWriteBatch::open(store_);
    ASSERT_TRUE(batch.ok());
    // A successful upsert within a batch is not yet permanent; only commit makes it so.
    EXPECT_TRUE(batch->upsert(position_report(3, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0)).ok());
  }
  EXPECT_FALSE(row(3));
  // True only because the dropped batch left no sample: one at this same time would have made the
  // result false.
  EXPECT_TRUE(upsert(position_report(3, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0)));
}

// An update refused inside the batch, then a COMMIT that fails for a reason of its own
// (here a deferred constraint): the batch says why the commit failed, not why the update did.
TEST_F(UpsertTest, AFailedCommitSaysWhyItFailed) {
  exec(
      "PRAGMA foreign_keys = ON; "
      "CREATE TEMP TABLE harbour (id INTEGER PRIMARY KEY); "
      "CREATE TEMP TABLE berth (harbour INTEGER REFERENCES harbour(id) DEFERRABLE INITIALLY DEFERRED); "
      "CREATE TEMP TRIGGER refuse BEFORE INSERT ON ais_targets WHEN NEW.mmsi = 1 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END; "
      "CREATE TEMP TRIGGER dangle AFTER INSERT ON ais_targets WHEN NEW.mmsi = 2 "
      "BEGIN INSERT INTO berth VALUES (7); END");
  {
    auto batch = TargetWriteBatch::open(store_);
    ASSERT_TRUE(batch.ok()) << batch.error();
    EXPECT_EQ(batch->upsert(position_report(1, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0)).error(), "refused");
    EXPECT_TRUE(batch->upsert(position_report(2, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0)).ok());
    EXPECT_EQ(batch->commit().error(), "FOREIGN KEY constraint failed");
  }
  // The shared write status must agree with what the caller was told, and not keep the earlier
  // "refused".
  EXPECT_EQ(store_.writes->last_failure(), "FOREIGN KEY constraint failed");
  // Its upsert returned ok, yet the row must be gone, since the commit that would have kept it
  // failed.
  EXPECT_FALSE(row(2));
}

// Two writers one after the other under the store's lock, the first succeeding and the
// second failing: the status ends with the failure. The first writer's thread runs only
// when nothing else wants the one processor both share, so the second runs as soon as
// the lock is free, before the first could note a success it had not noted under the lock.
TEST_F(UpsertTest, ASuccessIsNeverNotedAfterALaterFailure) {
  // Holds just the processor this thread is running on, which is therefore one the process may
  // use.
  cpu_set_t one{};
  CPU_SET(static_cast<int>(sched_getcpu()), &one);
  // Set from inside the first writer's insert, while that writer holds the lock. The second writer
  // waits for it, which fixes the order of the two.
  std::atomic<bool> first_in{false};
  {
    auto db = lock_ais_store(store_);
    ASSERT_TRUE(db.ok());
    // Makes first_in() callable from SQL, so that a trigger can signal the test in the middle of a
    // write. SQLite keeps only the pointer to the flag, so the flag must outlive both writers.
    ASSERT_EQ(sqlite3_create_function((*db)->raw(), "first_in", 0, SQLITE_UTF8, &first_in,
                                      [](sqlite3_context* context, int, sqlite3_value**) {
                                        static_cast<std::atomic<bool>*>(sqlite3_user_data(context))->store(true);
                                        // Long enough for the second writer to wait for the lock.
                                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                        sqlite3_result_null(context);
                                      },
                                      nullptr, nullptr),
              SQLITE_OK);
  }
  // The triggers tell the writers apart by MMSI: 1 pauses after its row is inserted, 2 is refused
  // before its row exists.
  exec(
      "CREATE TEMP TRIGGER hold AFTER INSERT ON ais_targets WHEN NEW.mmsi = 1 BEGIN SELECT first_in(); END; "
      "CREATE TEMP TRIGGER refuse BEFORE INSERT ON ais_targets WHEN NEW.mmsi = 2 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");

  std::thread first([&] {
    // Zeroed because SCHED_IDLE accepts only priority 0.
    sched_param idle{};
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    (void)upsert_target(store_, position_report(1, at("2026-03-01T10:00:00.000Z"), 10.0, 106.0));
  });
  std::thread second([&] {
    // Same processor, but without the idle policy, so this thread goes first whenever it can run.
    // The wait has to sleep between looks: a busy loop would hold the shared processor and starve
    // the first writer it waits for.
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    while (!first_in.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    (void)upsert_target(store_, position_report(2, at("2026-03-01T10:00:01.000Z"), 10.0, 106.0));
  });
  first.join();
  second.join();
  // Shows that the first writer did succeed, so there was a success that could have replaced the
  // failure.
  EXPECT_TRUE(row(1));
  EXPECT_EQ(store_.writes->last_failure(), "refused");
}

// Accepts one optional plus sign and then decimal digits, up to 4294967295, which is 2^32 - 1. One
// more is refused and does not wrap round to 0. Nothing is trimmed, and leading zeros do not mean
// octal.
TEST(OwnMmsiSetting, OnlyUnsigned32BitDecimalsAreNumbers) {
  struct Case {
    const char* text;
    // Empty means refused, which keeps 0 available as a parsed value.
    std::optional<std::uint32_t> mmsi;
  };
  const Case cases[] = {
      {"574110001", 574110001u},
      {"+574110001", 574110001u},
      {"0", 0u},
      {"4294967295", 4294967295u},
      {"007", 7u},
      {"4294967296", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-1", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1e3", std::nullopt},
      {"++5", std::nullopt},
      {"0x10", std::nullopt},
  };
  // The quotes in the message make blanks and the empty text visible when a case fails.
  for (const auto& c : cases) EXPECT_EQ(parse_mmsi_setting(c.text), c.mmsi) << '"' << c.text << '"';
}

TEST(UtcTime, ReadsRfc3339InAnyOffset) {
  struct Case {
    const char* text;
    // Fixed width, in UTC, with three decimals. That is what lets the store compare times as plain
    // text.
    const char* stored;
  };
  // UTC is the local time minus the offset: 10:00 at +07:00 gives 03:00, and 01:30 at -05:30 gives
  // 07:00. The literal with the ideographic space is split because a hex escape takes in all hex
  // digits that follow and would swallow the year.
  const Case cases[] = {
      {"2026-01-02T10:00:00+07:00", "2026-01-02T03:00:00.000Z"},
      {"2026-01-02T01:30:00-05:30", "2026-01-02T07:00:00.000Z"},
      {"2026-01-01T00:30:00+01:00", "2025-12-31T23:30:00.000Z"},
      {"2026-01-02t10:00:00z", "2026-01-02T10:00:00.000Z"},
      {"2026-01-02 10:00:00Z", "2026-01-02T10:00:00.000Z"},
      {"  2026-01-02T10:00:00.5Z\n", "2026-01-02T10:00:00.500Z"},
      {"\xe3\x80\x80"
       "2026-01-02T10:00:00Z\xc2\xa0",
       "2026-01-02T10:00:00.000Z"},                                       // ideographic and no-break space
      {"2026-01-02T10:00:00.123999999999Z", "2026-01-02T10:00:00.123Z"},  // cut, never rounded
      {"2024-02-29T23:59:59.999Z", "2024-02-29T23:59:59.999Z"},
      {"2026-01-02T10:00:00-00:00", "2026-01-02T10:00:00.000Z"},
  };
  for (const auto& c : cases) {
    auto stored = normalize_time_text(c.text);
    ASSERT_TRUE(stored.ok()) << c.text << ": " << stored.error();
    EXPECT_EQ(*stored, c.stored) << c.text;
  }
}

// The text is quoted as given, before any trimming: " 2026-01-02 " keeps both blanks in the
// message although parsing skips them.
TEST(UtcTime, RefusalsQuoteTheTextAndTheReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The reason tells how parsing ended: the text ran out, a character did not fit, something
  // followed a complete time, or a well-formed field had an impossible value, such as 29 February
  // in 2026, which is no leap year.
  const Case cases[] = {
      {"", "invalid time : premature end of input"},
      {" 2026-01-02 ", "invalid time  2026-01-02 : premature end of input"},
      {"2026-01-02T10:00:00", "invalid time 2026-01-02T10:00:00: premature end of input"},
      {"2026-01-02T10:00:00.Z", "invalid time 2026-01-02T10:00:00.Z: input contains invalid characters"},
      {"yesterday", "invalid time yesterday: input contains invalid characters"},
      {"2026/01/02T10:00:00Z", "invalid time 2026/01/02T10:00:00Z: input contains invalid characters"},
      {"2026-01-02T10:00:00+0700", "invalid time 2026-01-02T10:00:00+0700: input contains invalid characters"},
      {"2026-01-02T10:00:00Z!", "invalid time 2026-01-02T10:00:00Z!: trailing input"},
      {"2026-13-02T10:00:00Z", "invalid time 2026-13-02T10:00:00Z: input is out of range"},
      {"2026-02-29T10:00:00Z", "invalid time 2026-02-29T10:00:00Z: input is out of range"},
      {"2026-01-02T24:00:00Z", "invalid time 2026-01-02T24:00:00Z: input is out of range"},
      {"2026-01-02T10:00:00+24:00", "invalid time 2026-01-02T10:00:00+24:00: input is out of range"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_utc_time(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error(), c.error);
  }
}

}  // namespace
}  // namespace pelora
