// Track growth is bounded by data time, not by how often a vessel reports: a position
// becomes a track sample only when it lies a minute or more after the vessel's newest
// sample (or a second or more before it, as after a clock correction).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/result.h"
#include "core/base/timestamp.h"
#include "core/store/ais_store.h"

namespace pelora {

struct TrackPoint {
  std::uint32_t mmsi = 0;
  SystemTime seen_at{};
  std::string time_text;  // seen_at in the stored form
  double lat = 0;
  double lon = 0;
  std::optional<double> cog;  // the update's own values, never merged ones
  std::optional<double> sog;
};

// Whether a report `elapsed_seconds` (truncated toward zero) after the newest sample
// is sampled.
constexpr bool is_sample_due(std::int64_t elapsed_seconds) { return elapsed_seconds < 0 || elapsed_seconds >= 60; }

// Inside the caller's transaction: writes the point as a sample when it is due. True
// when a sample was written. An unreadable newest sample time fails with its
// "invalid time …" text.
Result<bool> sample_track_point(AisSession& session, const TrackPoint& point);

}  // namespace pelora
