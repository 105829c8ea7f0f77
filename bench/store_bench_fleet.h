// The history of a busy receiver after half a year, for timing the AIS queries: 100,000
// vessel rows (3,000 of them heard in the last half hour) and 5,000,000 track samples:
// 20 vessels tracked for 180 days, 30 for the last day and 5,000 passing by briefly
// (or a small fleet of the same make-up, for a short run).
#pragma once

#include <cstdint>

#include "core/base/result.h"
#include "core/base/timestamp.h"
#include "core/store/ais_store.h"

namespace pelora::bench {

inline constexpr std::uint32_t kFirstMmsi = 574000000;

// The fleet's size. Vessels kFirstMmsi … +long_tracks-1 are tracked for 180 days (the
// first one own), the next day_tracks for the last day (a sample a minute), then
// passing_tracks briefly (10 samples each); the first `live` were heard in the last
// half hour.
struct FleetShape {
  int vessels;
  int live;
  int long_tracks;
  std::int64_t long_samples;
  int day_tracks;
  int passing_tracks;
};

// 100,000 vessels and 5,000,000 samples, as described above.
inline constexpr FleetShape kFullFleet{100000, 3000, 20, 245340, 30, 5000};
// For a run that only shows the bench still works: a few seconds at most.
inline constexpr FleetShape kShortFleet{2000, 300, 2, 2000, 3, 50};

// Fills an empty store as a file of an earlier build, without the day counts that
// opening it adds; times are relative to `now`.
Status build_fleet_history(const AisStore& store, SystemTime now, const FleetShape& shape);

}  // namespace pelora::bench
