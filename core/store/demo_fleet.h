// Demonstration data for a first look at the history view without a receiver: three
// vessels sailing off the coast for the last six hours, one of them the own vessel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/base/timestamp.h"
#include "core/store/ais_store.h"

namespace pelora {

inline constexpr std::uint32_t kDemoOwnMmsi = 574110001;
inline constexpr std::array<std::uint32_t, 3> kDemoMmsis = {574110001, 574220002, 567330003};

struct DemoSeedResult {
  std::string from;  // stored time texts of the first and last point
  std::string to;
  std::uint32_t own_mmsi = kDemoOwnMmsi;
  std::vector<std::uint32_t> mmsi;
};

// Replaces whatever the store holds for the demo MMSIs with 361 points per vessel, one
// a minute up to `now`, and makes the demo's own vessel the own MMSI.
Result<DemoSeedResult> seed_demo_fleet(const AisStore& store, SystemTime now);

// The initial great-circle bearing from one point to another, in degrees 0 to 360.
double initial_bearing(double lat1, double lon1, double lat2, double lon2);

}  // namespace pelora
