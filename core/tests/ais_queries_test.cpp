/*
 * Checks the queries over the AIS store against a real SQLite file: live targets, own position,
 * tracks, summaries, totals and the own-MMSI setting. Data goes in by two routes. position() and
 * upsert() write through upsert_target, while add_track() and exec() put SQL straight into the
 * tables, which leaves vessels that have samples but no ais_targets row. The helpers then reduce
 * each answer to plain MMSIs, flags or tracks that a test can compare. Every test starts on the
 * fixture's fresh database, so the tests reuse the same small MMSIs freely.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ais_store_fixture.h"
#include "core/links/link_lines.h"
#include "core/store/own_mmsi.h"
#include "core/store/store_stats.h"
#include "core/store/vessel_history.h"
#include "core/store/vessel_positions.h"
#include "core/tests/stored_own_mmsi.h"

namespace pelora {
namespace {

using testing::at;
using testing::position_report;
using testing::stored_own_mmsi;

// The helpers that return a value check with EXPECT and fall back to an empty one, because gtest's
// ASSERT macros work only in functions returning void. After a failure the test therefore runs on
// with an empty result.
class QueriesTest : public testing::AisStoreTest {
 protected:
  // `count` samples one minute apart from 2026-03-01T00:00Z on; sample i has latitude i.
  void add_track(std::uint32_t mmsi, int count) {
    // The recursion starts at 0 and stops once i reaches count - 1: a count of 3 gives 0, 1, 2 and
    // a count of 1 gives only 0. The count must be at least 1, as the starting row is written
    // regardless. Times are built in the stored text form, with milliseconds and Z. Latitude is
    // only an index here and goes far beyond 90 in long tracks.
    exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count - 1) +
         ") INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon, cog, sog) "
         "SELECT " +
         std::to_string(mmsi) +
         ", strftime('%Y-%m-%dT%H:%M:%fZ', '2026-03-01', '+' || i || ' minutes'), i, 0, NULL, 1.5 FROM n");
  }

  void position(std::uint32_t mmsi, const char* time) { upsert(position_report(mmsi, at(time), 10.0, 106.0)); }

  // Lists and counts with the same cutoff and limit, so each caller also checks that the two
  // queries agree.
  std::vector<std::uint32_t> live(const char* cutoff, std::uint32_t limit = 2000) {
    auto targets = list_live_targets(store_, cutoff, limit);
    EXPECT_TRUE(targets.ok()) << targets.error();
    std::vector<std::uint32_t> mmsis;
    if (targets.ok()) {
      for (const auto& t : *targets) mmsis.push_back(t.mmsi);
    }
    // The limit caps the count too: with four live vessels and a limit of 2 the count must be 2,
    // not 4.
    auto counted = count_live_targets(store_, cutoff, limit);
    EXPECT_TRUE(counted.ok());
    EXPECT_EQ(counted.ok() ? *counted : 0u, mmsis.size()) << "counting disagrees with listing at " << cutoff;
    return mmsis;
  }

  // Gives nullopt both for "no own vessel" and for an error, but an error also fails the test.
  // MMSI 0 is a real answer here and differs from nullopt.
  std::optional<std::uint32_t> own_position_mmsi() {
    auto own = latest_own_vessel_position(store_);
    EXPECT_TRUE(own.ok()) << own.error();
    if (!own.ok() || !*own) return std::nullopt;
    return (*own)->mmsi;
  }

  // The boat's GPS fix as a link writes it, from a link that was never told the setting.
  void boat_fix(const char* time) {
    // Context and link are built anew on each call, so no MMSI can be carried over from an earlier
    // step.
    auto context = std::make_shared<LinksContext>(store_, LinksTiming{});
    auto link = std::make_shared<LinkShared>("udp:10110", "UDP 10110", LinkOrigin::automatic, true, SourceKind::udp,
                                             LinkFields{});
    // The injected clock always answers with the caller's time, whatever the wall clock or the
    // 1998 date inside the sentence says. Exactly one fix must be counted, so a sentence that is
    // not taken fails here and not in a later comparison.
    LinkLineState lines(context, link, [time] { return at(time); });
    EXPECT_EQ(process_lines(lines, {"$GPRMC,081836,A,1030.000,N,10645.000,E,5.5,90.0,130998,,,A*43"}).gps_fixes, 1u);
  }

  // Both vessels need a row before this is called, since count() expects its query to yield one.
  std::pair<std::int64_t, std::int64_t> own_flags_of_1_and_2() {
    return {count("SELECT is_own FROM ais_targets WHERE mmsi = 1"),
            count("SELECT is_own FROM ais_targets WHERE mmsi = 2")};
  }

  // The default range covers the longest track used here: 20000 samples a minute apart span just
  // under 14 days from 1 March.
  std::vector<VesselTrack> tracks(std::vector<std::uint32_t> mmsis, const char* from = "2026-01-01T00:00:00Z",
                                  const char* to = "2026-12-31T00:00:00Z") {
    auto loaded = load_vessel_tracks(store_, mmsis, from, to);
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    return loaded.ok() ? std::move(loaded).value() : std::vector<VesselTrack>{};
  }
};

TEST_F(QueriesTest, LiveTargetsAreTheRecentPositionsNewestFirst) {
  // One millisecond before the 03:00 cutoff used below, while vessel 2 lies exactly on it;
  // together they pin the cutoff as inclusive.
  position(1, "2026-03-01T02:59:59.999Z");
  position(2, "2026-03-01T03:00:00.000Z");
  position(3, "2026-03-01T04:00:00.000Z");
  position(4, "2026-03-01T03:30:00.000Z");
  // A recent message without any position is never live.
  TargetUpdate name_only;
  name_only.mmsi = 5;
  name_only.name = "NO FIX";
  // Later than every position above, so this vessel would lead the lists if they went by the last
  // message instead of the last position.
  name_only.seen_at = at("2026-03-01T05:00:00.000Z");
  upsert(name_only);

  struct Case {
    const char* cutoff;
    std::uint32_t limit;
    std::vector<std::uint32_t> mmsis;
  };
  // The first two cutoffs are the same instant, as 10:00+07:00 is 03:00Z. In the third, rounding
  // would give 03:00:00.000 and lose vessel 1, while cutting gives 02:59:59.999 and keeps it. A
  // limit of 2 drops the oldest positions, and a cutoff 1 ms past the newest one gives an empty
  // list, not an error.
  const Case cases[] = {
      {"2026-03-01T10:00:00+07:00", 2000, {3, 4, 2}},
      {"2026-03-01T03:00:00Z", 2000, {3, 4, 2}},
      // Cut to the millisecond like every stored time: equal to vessel 1's time.
      {"2026-03-01T02:59:59.9999Z", 2000, {3, 4, 2, 1}},
      {"2026-03-01T02:00:00Z", 2000, {3, 4, 2, 1}},
      {"2026-03-01T02:00:00Z", 2, {3, 4}},
      {"2026-03-01T04:00:00.001Z", 2000, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(live(c.cutoff, c.limit), c.mmsis) << c.cutoff << " limit " << c.limit;
}

TEST_F(QueriesTest, LiveTargetsCarryTheWholeRecord) {
  auto report = position_report(7, at("2026-03-01T04:00:00.000Z"), 10.25, 106.5);
  report.name = "SEA STAR";
  report.heading = 45.0;
  report.nav_status = "UnderWayUsingEngine";
  upsert(report);
  auto targets = list_live_targets(store_, "2026-03-01T00:00:00Z", 10);
  ASSERT_TRUE(targets.ok());
  ASSERT_EQ(targets->size(), 1u);
  const auto& t = targets->front();
  EXPECT_EQ(t.mmsi, 7u);
  EXPECT_EQ(t.name, "SEA STAR");
  EXPECT_FALSE(t.is_own);
  EXPECT_EQ(t.ship_class, "class_a");
  // The numbers in this record are exact in binary, so comparing them without a tolerance is
  // sound.
  EXPECT_EQ(t.lat, 10.25);
  EXPECT_EQ(t.lon, 106.5);
  EXPECT_EQ(t.cog, 45.0);
  EXPECT_EQ(t.sog, 8.5);
  EXPECT_EQ(t.heading, 45.0);
  EXPECT_EQ(t.nav_status, "UnderWayUsingEngine");
  EXPECT_EQ(t.position_at, "2026-03-01T04:00:00.000Z");

  // A cutoff that is not a time must be an error that quotes the text. An empty list would look
  // like a sea without vessels.
  auto bad = list_live_targets(store_, "ten minutes ago", 10);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "invalid time ten minutes ago: input contains invalid characters");
  EXPECT_FALSE(count_live_targets(store_, "ten minutes ago", 10).ok());
}

TEST_F(QueriesTest, TheOwnSettingsRowWinsThenTheNewestFlaggedRow) {
  EXPECT_EQ(own_position_mmsi(), std::nullopt);
  auto flagged = [&](std::uint32_t mmsi, const char* time) {
    auto report = position_report(mmsi, at(time), 10.0, 106.0);
    report.is_own = true;
    upsert(report);
  };
  flagged(11, "2026-03-01T01:00:00.000Z");
  flagged(12, "2026-03-01T02:00:00.000Z");
  EXPECT_EQ(own_position_mmsi(), 12u);  // no setting: the newest flagged row

  // The oldest position of the three, so vessel 13 can only win through the setting.
  position(13, "2026-03-01T00:00:00.000Z");
  ASSERT_TRUE(store_own_mmsi(store_, 13).ok());
  EXPECT_EQ(own_position_mmsi(), 13u);  // the setting's row, although older

  // The setting names a vessel without a position: a flagged row with one stands in.
  ASSERT_TRUE(store_own_mmsi(store_, 14).ok());
  TargetUpdate no_fix;
  no_fix.mmsi = 14;
  no_fix.seen_at = at("2026-03-01T05:00:00.000Z");
  upsert(no_fix);
  // Vessel 12 answering again also shows that moving the setting from 13 to 14 left alone the flag
  // that 12 got from its own report.
  EXPECT_EQ(own_position_mmsi(), 12u);
}

TEST_F(QueriesTest, LongTracksAreThinnedToExactly1500KeepingBothEnds) {
  struct Case {
    int stored;
    std::size_t returned;
  };
  // 1500 and 1501 sit on both sides of the limit: the first track comes back whole, the second
  // loses a single sample.
  const Case cases[] = {{1, 1}, {1500, 1500}, {1501, 1500}, {3001, 1500}, {20000, 1500}};
  std::uint32_t mmsi = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    add_track(mmsi, c.stored);
    const auto loaded = tracks({mmsi});
    ASSERT_EQ(loaded.size(), 1u);
    const auto& samples = loaded.front().samples;
    ASSERT_EQ(samples.size(), c.returned);
    // Latitude i marks the i-th stored sample: the kept ones are spread evenly.
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // The expected index comes from the store's own thinning function, so this proves that the
      // query follows it, not that the function is right. The checks on the first and last sample
      // below do not depend on it: for 20000 stored samples the last latitude must be 19999.
      const auto expected = c.stored > 1500 ? thinned_sample_index(i, static_cast<std::uint64_t>(c.stored)) : i;
      ASSERT_EQ(samples[i].lat, static_cast<double>(expected)) << "sample " << i;
    }
    EXPECT_EQ(samples.front().sampled_at, "2026-03-01T00:00:00.000Z");
    EXPECT_EQ(samples.back().lat, c.stored - 1);
    EXPECT_EQ(samples.back().sog, 1.5);
    EXPECT_EQ(samples.back().cog, std::nullopt);
    // Each track starts at the same minute, so a reused MMSI would mix its samples with those of
    // the case before.
    ++mmsi;
  }
}

TEST_F(QueriesTest, TracksComeOwnFirstThenByMmsi) {
  for (std::uint32_t mmsi : {1, 2, 3}) add_track(mmsi, 3);
  // Vessel 3 gets no row, so its track must come back without a name and not own.
  exec(
      "INSERT INTO ais_targets (mmsi, name, ship_class, is_own, last_seen_at, updated_at) VALUES "
      "(2, 'OWN BOAT', 'class_a', 1, 'x', 'x'), (1, NULL, 'class_b', 0, 'x', 'x')");
  // Vessel 2 is neither asked first nor the lowest MMSI, so only its own flag can put it in front
  // of 1 and 3.
  const auto loaded = tracks({3, 1, 2, 4, 3});
  ASSERT_EQ(loaded.size(), 3u);  // 4 has no samples; 3 asked twice gives one track
  EXPECT_EQ(loaded[0].mmsi, 2u);
  EXPECT_TRUE(loaded[0].is_own);
  EXPECT_EQ(loaded[0].name, "OWN BOAT");
  EXPECT_EQ(loaded[1].mmsi, 1u);
  EXPECT_EQ(loaded[2].mmsi, 3u);
  EXPECT_FALSE(loaded[2].name);
  EXPECT_FALSE(loaded[2].is_own);
}

TEST_F(QueriesTest, TrackBoundsAreInclusiveAndNormalized) {
  add_track(1, 10);  // 00:00 … 00:09
  // 07:02+07:00 is 00:02Z, so minutes 2, 3, 4 and 5 match. Leaving out either bound would give
  // three samples.
  const auto loaded = tracks({1}, "2026-03-01T07:02:00+07:00", "2026-03-01T00:05:00.000Z");
  ASSERT_EQ(loaded.size(), 1u);
  ASSERT_EQ(loaded[0].samples.size(), 4u);
  EXPECT_EQ(loaded[0].samples.front().sampled_at, "2026-03-01T00:02:00.000Z");
  EXPECT_EQ(loaded[0].samples.back().sampled_at, "2026-03-01T00:05:00.000Z");

  // tracks() fails the test on an error, so the empty list here must come from a successful call.
  EXPECT_TRUE(tracks({}, "not a time", "nor this").empty());  // nothing asked, nothing checked
  auto bad = load_vessel_tracks(store_, std::vector<std::uint32_t>{1}, "2026-03-01T00:00:00Z", "soon");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "invalid time soon: input contains invalid characters");
}

TEST_F(QueriesTest, SummariesListVesselsWithSamplesInTheRange) {
  add_track(1, 5);  // 00:00 … 00:04, no row
  position(2, "2026-03-01T00:03:00.000Z");
  position(3, "2026-02-01T00:00:00.000Z");  // all its samples lie before the range
  auto own = position_report(4, at("2026-03-01T00:01:00.000Z"), 12.0, 109.0);
  own.is_own = true;
  upsert(own);

  // The range ends exactly on vessel 1's last sample, which must still count. By newest sample
  // alone the order would be 1 (00:04), 2 (00:03), 4 (00:01); the own flag lifts 4 to the top.
  auto summaries = list_vessel_summaries(store_, "2026-03-01T00:00:00Z", "2026-03-01T00:04:00Z");
  ASSERT_TRUE(summaries.ok()) << summaries.error();
  ASSERT_EQ(summaries->size(), 3u);
  EXPECT_EQ((*summaries)[0].mmsi, 4u);  // own first, then by newest sample
  EXPECT_TRUE((*summaries)[0].is_own);
  EXPECT_EQ((*summaries)[0].lat, 12.0);
  const auto& sample_only = (*summaries)[1];
  EXPECT_EQ(sample_only.mmsi, 1u);
  EXPECT_FALSE(sample_only.name);
  EXPECT_FALSE(sample_only.is_own);
  EXPECT_EQ(sample_only.ship_class, "unknown");
  EXPECT_EQ(sample_only.sample_count, 5u);
  EXPECT_EQ(sample_only.first_at, "2026-03-01T00:00:00.000Z");
  EXPECT_EQ(sample_only.last_at, "2026-03-01T00:04:00.000Z");
  // The samples of vessel 1 do have latitudes, so the position in a summary is not filled in from
  // them when the vessel has no row.
  EXPECT_FALSE(sample_only.lat);
  const auto& with_row = (*summaries)[2];
  EXPECT_EQ(with_row.mmsi, 2u);
  EXPECT_EQ(with_row.ship_class, "class_a");
  EXPECT_EQ(with_row.sample_count, 1u);
  EXPECT_EQ(with_row.cog, 45.0);
  EXPECT_EQ(with_row.sog, 8.5);

  // A bare date is refused, not read as midnight. Both bounds are bad here and the error names the
  // first.
  auto bad = list_vessel_summaries(store_, "2026-03-01", "2026-03-02");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "invalid time 2026-03-01: premature end of input");
}

// The setting marks one vessel own; setting another or clearing it gives that vessel
// back, and only a vessel's own reports (VDO) flag it again. The boat's GPS fix is the
// vessel's the setting names as the fix is stored, else MMSI 0's.
TEST_F(QueriesTest, TheOwnMmsiMarksOneVesselAndGivesItBack) {
  position(1, "2026-03-01T00:00:00.000Z");
  // Vessel 2 has the newer position, so "set 1" cannot pass by recency alone.
  position(2, "2026-03-01T00:01:00.000Z");
  auto set = [&](OwnMmsi mmsi) { EXPECT_TRUE(store_own_mmsi(store_, mmsi).ok()); };
  // The steps share one store and each starts from the state the one before left, so adding or
  // moving one changes what the later ones must expect.
  const struct Step {
    const char* what;
    std::function<void()> act;
    OwnMmsi setting;
    std::pair<std::int64_t, std::int64_t> flags;  // of vessels 1 and 2
    std::optional<std::uint32_t> own;
  } steps[] = {
      {"set 1", [&] { set(1); }, 1, {1, 0}, 1},
      {"set 2", [&] { set(2); }, 2, {0, 1}, 2},
      {"set 2 again", [&] { set(2); }, 2, {0, 1}, 2},
      {"clear", [&] { set(std::nullopt); }, std::nullopt, {0, 0}, std::nullopt},
      {"clear again", [&] { set(std::nullopt); }, std::nullopt, {0, 0}, std::nullopt},
      {"set 2 after a clear", [&] { set(2); }, 2, {0, 1}, 2},
      {"set 1 over it", [&] { set(1); }, 1, {1, 0}, 1},
      {"clear", [&] { set(std::nullopt); }, std::nullopt, {0, 0}, std::nullopt},
      {"a plain report of 1", [&] { position(1, "2026-03-01T00:02:00.000Z"); }, std::nullopt, {0, 0}, std::nullopt},
      {"an own report (VDO) of 1",
       [&] {
         // From here on vessel 1 holds a flag it earned itself. It outlives a plain report, a
         // setting that names vessel 3 and the clearing of that setting. Vessel 3 has no position
         // at first, so 1 stands in until the GPS fix is stored under 3. Once the setting is
         // cleared 1 answers again, and the last fix, stored under MMSI 0 at 00:06, is newer than
         // 1's position from 00:04.
         auto report = position_report(1, at("2026-03-01T00:03:00.000Z"), 10.0, 106.0);
         report.is_own = true;
         upsert(report);
       },
       std::nullopt,
       {1, 0},
       1},
      {"a plain report of 1 again", [&] { position(1, "2026-03-01T00:04:00.000Z"); }, std::nullopt, {1, 0}, 1},
      {"set 3, not heard yet", [&] { set(3); }, 3, {1, 0}, 1},
      {"the boat's GPS fix", [&] { boat_fix("2026-03-01T00:05:00.000Z"); }, 3, {1, 0}, 3},
      {"clear after the fix", [&] { set(std::nullopt); }, std::nullopt, {1, 0}, 1},
      {"the boat's GPS fix without a setting", [&] { boat_fix("2026-03-01T00:06:00.000Z"); }, std::nullopt, {1, 0}, 0},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(stored_own_mmsi(store_).value(), step.setting) << step.what;
    EXPECT_EQ(own_flags_of_1_and_2(), step.flags) << step.what;
    EXPECT_EQ(own_position_mmsi(), step.own) << step.what;
  }
}

TEST_F(QueriesTest, AFailedOwnMmsiWriteChangesNeitherTheSettingNorAFlag) {
  position(1, "2026-03-01T00:00:00.000Z");
  position(2, "2026-03-01T00:00:00.000Z");
  ASSERT_TRUE(store_own_mmsi(store_, 1).ok());
  // The trigger stops any update of is_own. SQLite's ABORT undoes only the failing statement, so a
  // setting that still reads 1 afterwards shows that setting and flags are written together or not
  // at all.
  exec("CREATE TRIGGER refuse_flags BEFORE UPDATE OF is_own ON ais_targets BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Clearing and setting 2 must both take the flag off vessel 1, so both run into the trigger.
  for (const OwnMmsi mmsi : {OwnMmsi{}, OwnMmsi{2}}) {
    auto refused = store_own_mmsi(store_, mmsi);
    ASSERT_FALSE(refused.ok()) << (mmsi ? "set" : "clear");
    EXPECT_EQ(refused.error(), "refused");
    EXPECT_EQ(stored_own_mmsi(store_).value(), 1u);
    EXPECT_EQ(own_flags_of_1_and_2(), std::pair(std::int64_t{1}, std::int64_t{0}));
  }

  exec("DROP TRIGGER refuse_flags");
  // With an unreadable value stored even a clear is refused, because the old setting names the
  // vessel to give back.
  exec("INSERT INTO app_settings (key, value) VALUES ('own_mmsi', 'x') ON CONFLICT(key) DO UPDATE SET value = 'x'");
  auto refused = store_own_mmsi(store_, std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "own MMSI setting is not a number: x");
}

TEST_F(QueriesTest, StatsOfAnEmptyAndAFilledStore) {
  auto empty = ais_store_stats(store_);
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty->db_path, (folder_.path() / "ais.sqlite3").string());
  EXPECT_EQ(empty->vessel_count, 0u);
  EXPECT_EQ(empty->sample_count, 0u);
  // Over no samples the two times are missing values, not empty strings.
  EXPECT_FALSE(empty->oldest_sample_at);
  EXPECT_FALSE(empty->newest_sample_at);
  EXPECT_FALSE(empty->own_mmsi);

  add_track(1, 3);
  position(2, "2026-03-02T00:00:00.000Z");
  ASSERT_TRUE(store_own_mmsi(store_, 2).ok());
  auto filled = ais_store_stats(store_);
  ASSERT_TRUE(filled.ok());
  // Only vessel 2 has a row, so it alone counts as a vessel, while the samples of both add up: 3 +
  // 1 = 4.
  EXPECT_EQ(filled->vessel_count, 1u);
  EXPECT_EQ(filled->sample_count, 4u);
  EXPECT_EQ(filled->oldest_sample_at, "2026-03-01T00:00:00.000Z");
  EXPECT_EQ(filled->newest_sample_at, "2026-03-02T00:00:00.000Z");
  EXPECT_EQ(filled->own_mmsi, 2u);
}

}  // namespace
}  // namespace pelora
