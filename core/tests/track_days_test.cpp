/*
 * Checks that the per-day counts in ais_track_days agree with the samples, and that vessel
 * summaries and store statistics equal a plain count over ais_track_samples. SetUp places samples
 * around midnights, at the edges of days and at malformed times. The tests then query many ranges,
 * change samples with direct SQL, and reopen a file whose counts or triggers were removed.
 * Summaries from both sides are turned into text lines, so a mismatch shows whole rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ais_store_fixture.h"
#include "core/store/utc_time.h"
#include "core/store/vessel_history.h"
#include "core/tests/track_day_counts.h"

namespace pelora {
namespace {

using testing::at;
using testing::day_counts_match_samples;
using testing::position_report;
using testing::stats_equal_counting_every_sample;

// The summaries as counting every sample in the range gives them.
constexpr const char* kCountingEverySample =
    "SELECT t.mmsi, tgt.name, COALESCE(tgt.is_own, 0), COALESCE(tgt.ship_class, 'unknown'), COUNT(*), "
    "MIN(t.sampled_at), MAX(t.sampled_at), tgt.lat, tgt.lon, tgt.cog, tgt.sog FROM ais_track_samples t "
    "LEFT JOIN ais_targets tgt ON tgt.mmsi = t.mmsi WHERE t.sampled_at >= ?1 AND t.sampled_at <= ?2 "
    "GROUP BY t.mmsi ORDER BY COALESCE(tgt.is_own, 0) DESC, MAX(t.sampled_at) DESC, t.mmsi ASC";

// Writes a missing value as a word, so it cannot be taken for 0.
std::string optional_text(const std::optional<double>& value) { return value ? std::to_string(*value) : "null"; }

class TrackDaysTest : public testing::AisStoreTest {
 protected:
  // Vessel 1's 337 samples span 336 * 10 = 3360 minutes, or 56 hours: from 20:00 on 1 March to
  // 04:00 on 4 March.
  void SetUp() override {
    AisStoreTest::SetUp();
    // One vessel across three midnights, every ten minutes.
    add_samples(1, "strftime('%Y-%m-%dT%H:%M:%fZ', '2026-03-01T20:00:00', '+' || (i * 10) || ' minutes')", 337);
    // The first and last instants of days.
    for (const char* time : {"2026-03-02T00:00:00.000Z", "2026-03-02T23:59:59.999Z", "2026-03-03T00:00:00.000Z"}) {
      add_samples(2, std::string("'") + time + "'", 1);
    }
    // The own vessel and one with a row but samples only long before.
    auto own = position_report(3, at("2026-03-03T05:00:00.000Z"), 11.0, 107.0);
    own.is_own = true;
    upsert(own);
    // Sixty seconds after the first report, so it becomes a second sample. It does not carry the
    // own mark, but the row keeps the flag.
    upsert(position_report(3, at("2026-03-03T05:01:00.000Z"), 11.1, 107.0));
    upsert(position_report(5, at("2026-02-01T00:00:00.000Z"), 12.0, 108.0));
    // Times no build writes, but an edited file may hold: a day is still their first ten
    // characters, and they count where their text sorts.
    for (const char* time :
         {"2026-03-02 12:00:00", "2026-03-02", "2026-03-0", "garbage", "2026-03-02T12:00:00+07:00"}) {
      add_samples(4, std::string("'") + time + "'", 1);
    }
  }

  // time_of_i is an SQL expression and not a value: it may use i, which runs from 0 to count - 1,
  // and a fixed time must bring its own quotes. At least one row is inserted. The rows go straight
  // into the table, past the once-a-minute rule of the upsert.
  void add_samples(std::uint32_t mmsi, const std::string& time_of_i, int count) {
    exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count - 1) +
         ") INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon, cog, sog) SELECT " + std::to_string(mmsi) +
         ", " + time_of_i + ", 10, 106, NULL, 2.5 FROM n");
  }

  // Both sides of a comparison are printed by this one function, so formatting cannot make them
  // differ. Coordinates are compared to the six decimals of to_string.
  static std::string line(const VesselSummary& s) {
    return std::to_string(s.mmsi) + " " + s.name.value_or("null") + " " + (s.is_own ? "own" : "-") + " " +
           s.ship_class + " " + std::to_string(s.sample_count) + " " + s.first_at + " " + s.last_at + " " +
           optional_text(s.lat) + " " + optional_text(s.lon) + " " + optional_text(s.cog) + " " + optional_text(s.sog) +
           "\n";
  }

  std::string summaries(const char* from, const char* to) {
    auto listed = list_vessel_summaries(store_, from, to);
    if (!listed) return listed.error();
    std::string lines;
    for (const auto& summary : *listed) lines += line(summary);
    return lines;
  }

  // The bounds are normalised first because SQL compares times as text: 2026-03-02T07:00:00+07:00
  // has to become 2026-03-02T00:00:00.000Z before it sorts correctly among the samples.
  std::string counting_every_sample(const char* from, const char* to) {
    auto first = normalize_time_text(from);
    auto last = normalize_time_text(to);
    if (!first || !last) return "bad bounds";
    auto db = lock_ais_store(store_);
    auto st = (*db)->prepare(kCountingEverySample);
    if (!st) return st.error();
    st->bind(1, *first).bind(2, *last);
    std::string lines;
    for (;;) {
      auto row = st->step();
      if (!row) return row.error();
      if (!*row) return lines;
      // The fields are filled by position, so the SELECT's columns must stay in the order of
      // VesselSummary's members.
      lines += line(VesselSummary{static_cast<std::uint32_t>(st->int64(0)), st->opt_text(1), st->int64(2) != 0,
                                  st->text(3), static_cast<std::uint32_t>(st->int64(4)), st->text(5), st->text(6),
                                  st->opt_real(7), st->opt_real(8), st->opt_real(9), st->opt_real(10)});
    }
  }
};

TEST_F(TrackDaysTest, SummariesEqualCountingEverySampleWhereverTheBoundsFall) {
  // Stops here if the counts are already off, since every range below would then fail for that one
  // reason.
  ASSERT_TRUE(day_counts_match_samples(store_));
  const std::pair<const char*, const char*> ranges[] = {
      {"2026-03-01T00:00:00Z", "2026-03-05T00:00:00Z"},                // whole days only
      {"2026-03-01T21:05:00Z", "2026-03-03T02:00:00Z"},                // both ends inside a day
      {"2026-03-02T00:00:00.000Z", "2026-03-02T23:59:59.999Z"},        // exactly one day
      {"2026-03-02T00:00:00.000Z", "2026-03-03T00:00:00.000Z"},        // and the next day's first instant
      {"2026-03-02T00:00:00.001Z", "2026-03-02T23:59:59.998Z"},        // inside one day
      {"2026-03-01T23:59:59.999Z", "2026-03-02T00:00:00.000Z"},        // across one midnight
      {"2026-03-02T12:00:00Z", "2026-03-02T12:00:00Z"},                // one instant
      {"2026-03-03T00:00:00Z", "2026-03-02T00:00:00Z"},                // reversed
      {"2026-03-02T07:00:00+07:00", "2026-03-04T06:59:59.999+07:00"},  // offsets
      {"2026-01-01T00:00:00Z", "2026-12-31T00:00:00Z"},                // all of it
      {"2026-03-05T00:00:00Z", "2026-03-09T00:00:00Z"},                // after every sample
  };
  for (const auto& [from, to] : ranges) {
    const auto expected = counting_every_sample(from, to);
    EXPECT_EQ(summaries(from, to), expected) << from << " … " << to;
  }
  // The own vessel first; the edited times count where they sort.
  EXPECT_EQ(summaries("2026-03-03T05:00:00Z", "2026-03-03T05:01:00Z").substr(0, 8), "3 null o");
  // Of vessel 4's five times only the one with +07:00 counts: a blank sorts before "T", the two
  // shorter texts sort before the lower bound, and "garbage" sorts after the upper one. The
  // newline put in front lets the search match at the start of any line, the first included.
  EXPECT_NE(("\n" + summaries("2026-03-02T00:00:00Z", "2026-03-02T23:00:00Z")).find("\n4 null - unknown 1 "),
            std::string::npos);
}

TEST_F(TrackDaysTest, CountsFollowEveryChangeOfTheSamples) {
  // Two samples on 2 March and one on 3 March all move to 9 March, so two day rows must give way
  // to one that counts 3.
  exec("UPDATE ais_track_samples SET sampled_at = '2026-03-09T00:00:00.000Z' WHERE mmsi = 2");
  EXPECT_TRUE(day_counts_match_samples(store_));
  // Changes the vessel and not the day: 24 samples, 20:00 to 23:50, pass from vessel 1 to vessel
  // 6.
  exec("UPDATE ais_track_samples SET mmsi = 6 WHERE mmsi = 1 AND sampled_at < '2026-03-02'");
  EXPECT_TRUE(day_counts_match_samples(store_));
  // Cuts through the middle of a day: of vessel 1's 144 samples on 2 March, the 72 from noon on
  // remain.
  exec("DELETE FROM ais_track_samples WHERE sampled_at < '2026-03-02T12:00:00.000Z'");
  EXPECT_TRUE(day_counts_match_samples(store_));
  EXPECT_TRUE(stats_equal_counting_every_sample(store_));
  // A day that lost its last sample must lose its row too, and not stay at 0.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ais_track_days WHERE sample_count < 1"), 0);
}

TEST_F(TrackDaysTest, AFileWithoutTheCountsGetsThemWhenOpened) {
  // Has to be the file the fixture opened: the removals go through store_, the reopening through
  // this path.
  const auto file = folder_.path() / "ais.sqlite3";
  const char* removals[] = {
      "DROP TRIGGER ais_track_days_on_insert; DROP TRIGGER ais_track_days_on_delete; "
      "DROP TRIGGER ais_track_days_on_update; DROP TABLE ais_track_days",  // an earlier build's file
      "DROP TRIGGER ais_track_days_on_insert",                             // half of it lost
      "DROP TRIGGER ais_track_days_on_delete; DELETE FROM ais_track_days",
  };
  for (const char* removal : removals) {
    exec(removal);
    add_samples(7, "'2026-03-07T00:00:00.000Z'", 1);  // counted by nothing: the triggers are gone
    // Lets go of the old store first, so that the file is opened afresh.
    store_ = AisStore{};
    auto reopened = open_ais_store(file);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    store_ = std::move(reopened).value();
    EXPECT_TRUE(day_counts_match_samples(store_)) << removal;
    EXPECT_TRUE(stats_equal_counting_every_sample(store_)) << removal;
    // Added after the reopening, to show that the triggers count again and that the repair was
    // more than a single recount.
    add_samples(8, "'2026-03-08T00:00:00.000Z'", 2);
    EXPECT_TRUE(day_counts_match_samples(store_)) << removal;
  }
  // Each of the three rounds added one sample for vessel 7 to the same file, and no reopening may
  // lose one or count it twice.
  EXPECT_EQ(count("SELECT sample_count FROM ais_track_days WHERE day = '2026-03-07' AND mmsi = 7"), 3);
}

}  // namespace
}  // namespace pelora
