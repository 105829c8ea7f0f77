// What the map's live-target layer polls: the own vessel and every target heard within
// a window, the own vessel never among the targets.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/base/timestamp.h"
#include "core/store/ais_store.h"
#include "core/store/vessel_positions.h"

namespace pelora {

inline constexpr std::uint32_t kLiveTargetLimit = 2000;

struct LiveSnapshot {
  std::string at;  // the time of the answer, stored form
  std::optional<VesselPosition> own;
  std::vector<VesselPosition> targets;
};

// The page's `maxAgeMinutes`: at most 7 days; absent, zero, negative or not finite
// gives 30 minutes. Cut to whole milliseconds.
std::chrono::milliseconds live_window(std::optional<double> max_age_minutes);

Result<LiveSnapshot> take_live_snapshot(const AisStore& store, SystemTime now, std::optional<double> max_age_minutes);

}  // namespace pelora
