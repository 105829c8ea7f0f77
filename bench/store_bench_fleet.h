// The history of a busy receiver after half a year, for timing the AIS queries: 100,000
// vessel rows (3,000 of them heard in the last half hour) and 5,000,000 track samples:
// 20 vessels tracked for 180 days, 30 for the last day and 5,000 passing by briefly.
#pragma once

#include <cstdint>

#include "core/base/result.h"
#include "core/base/timestamp.h"
#include "core/store/ais_store.h"

namespace pelora::bench {

inline constexpr std::uint32_t kFirstMmsi = 574000000;
inline constexpr int kVessels = 100000;
inline constexpr int kLongTracks = 20;  // MMSIs kFirstMmsi … +19, the first one own
inline constexpr int kDayTracks = 30;   // the next 30
inline constexpr int kPassingTracks = 5000;
inline constexpr std::int64_t kSamples = 5000000;

// Fills an empty store as a file of an earlier build, without the day counts that
// opening it adds; times are relative to `now`.
Status build_fleet_history(const AisStore& store, SystemTime now);

}  // namespace pelora::bench
