// The history view's readers: which vessels have track samples in a time range, and
// their tracks. Bounds are RFC 3339 with any offset, both inclusive, and are brought to
// the stored form first so that the text comparisons in SQL are time comparisons.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/store/ais_store.h"

namespace pelora {

struct VesselSummary {
  std::uint32_t mmsi = 0;
  std::optional<std::string> name;  // from the vessel's row; none without one
  bool is_own = false;
  std::string ship_class;  // "unknown" without a row
  std::uint32_t sample_count = 0;
  std::string first_at;  // oldest and newest sample time in the range
  std::string last_at;
  std::optional<double> lat;  // the row's current values, not the samples'
  std::optional<double> lon;
  std::optional<double> cog;
  std::optional<double> sog;
};

struct TrackSample {
  std::string sampled_at;
  double lat = 0;
  double lon = 0;
  std::optional<double> cog;
  std::optional<double> sog;
};

struct VesselTrack {
  std::uint32_t mmsi = 0;
  std::optional<std::string> name;
  bool is_own = false;
  std::vector<TrackSample> samples;  // oldest first
};

// Longer tracks are thinned to this many samples, first and last always kept.
inline constexpr std::uint32_t kMaxTrackSamples = 1500;

// Which of `count` samples the i-th kept one is (i < kMaxTrackSamples < count): spread
// evenly from the first to the last.
constexpr std::uint64_t thinned_sample_index(std::uint64_t i, std::uint64_t count) {
  return i * (count - 1) / (kMaxTrackSamples - 1);
}

// Every vessel with samples in the range: own vessels first, then by newest sample.
Result<std::vector<VesselSummary>> list_vessel_summaries(const AisStore& store, std::string_view from,
                                                         std::string_view to);

// The tracks of the vessels asked for that have samples in the range: own first, then
// by MMSI. Each track is thinned while it is read, so memory follows the answer, not the
// range. An empty list answers at once, without looking at the bounds.
Result<std::vector<VesselTrack>> load_vessel_tracks(const AisStore& store, std::span<const std::uint32_t> mmsis,
                                                    std::string_view from, std::string_view to);

}  // namespace pelora
