// The checks behind every test of the day counts: ais_track_days holds exactly what a
// COUNT over ais_track_samples gives for each day and vessel, and the store's statistics,
// which read the day counts and the time index, equal counting every sample.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/store/ais_store.h"
#include "core/store/store_stats.h"

namespace pelora::testing {

// Each table's rows as "day mmsi count" lines, in one order.
inline std::string day_count_lines(const AisStore& store, const std::string& sql) {
  auto db = lock_ais_store(store);
  if (!db) return "lock: " + db.error();
  auto st = (*db)->prepare(sql);
  if (!st) return "prepare: " + st.error();
  std::string lines;
  for (;;) {
    auto row = st->step();
    if (!row) return "step: " + row.error();
    if (!*row) return lines;
    lines += st->text(0) + " " + st->text(1) + " " + st->text(2) + "\n";
  }
}

inline ::testing::AssertionResult day_counts_match_samples(const AisStore& store) {
  const auto kept = day_count_lines(store, "SELECT day, mmsi, sample_count FROM ais_track_days ORDER BY 1, 2");
  const auto counted = day_count_lines(
      store, "SELECT substr(sampled_at, 1, 10), mmsi, COUNT(*) FROM ais_track_samples GROUP BY 1, 2 ORDER BY 1, 2");
  if (kept == counted) return ::testing::AssertionSuccess() << "the day counts hold " << kept;
  return ::testing::AssertionFailure() << "the day counts hold\n" << kept << "the samples count\n" << counted;
}

// The sample count, oldest and newest of ais_store_stats against a full count.
inline ::testing::AssertionResult stats_equal_counting_every_sample(const AisStore& store) {
  auto stats = ais_store_stats(store);
  if (!stats) return ::testing::AssertionFailure() << "ais_store_stats: " << stats.error();
  const auto given = std::to_string(stats->sample_count) + " " + stats->oldest_sample_at.value_or("none") + " " +
                     stats->newest_sample_at.value_or("none") + "\n";
  const auto counted =
      day_count_lines(store,
                      "SELECT COUNT(*), COALESCE(MIN(sampled_at), 'none'), COALESCE(MAX(sampled_at), 'none') "
                      "FROM ais_track_samples NOT INDEXED");
  if (given == counted) return ::testing::AssertionSuccess() << "the statistics give " << given;
  return ::testing::AssertionFailure() << "the statistics give " << given << "counting every sample gives " << counted;
}

}  // namespace pelora::testing
