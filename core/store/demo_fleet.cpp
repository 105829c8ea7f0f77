/*
 * Fills the history with made-up voyages by computing a position for every minute and sending each
 * through the same upsert_target call with a full target update. Seeding first deletes the stored
 * and the unsaved rows of the demo vessels under the store's lock, then sets the own MMSI, then
 * writes vessel by vessel in time order. Running it again therefore replaces the earlier demo
 * data.
 */
#include "core/store/demo_fleet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/store/own_mmsi.h"
#include "core/store/vessel_upsert.h"

namespace pelora {
namespace {

struct DemoVessel {
  std::uint32_t mmsi;
  const char* name;
  const char* ship_class;
  bool own;
  double lat0, lon0, lat1, lon1;
  double speed_kn;
  double bend;  // degrees of latitude the path bows out at its middle
};

constexpr DemoVessel kFleet[] = {
    {574110001, "Tàu mình", "class_a", true, 12.2, 109.22, 12.86, 110.08, 9.4, 0.06},
    {574220002, "Tàu bạn", "class_a", false, 12.72, 109.95, 12.08, 109.18, 11.2, -0.04},
    {567330003, "Tàu khác", "class_b", false, 11.92, 109.48, 12.28, 110.22, 7.6, 0.03},
};

// Steps, not points: k runs from 0 to 360, which makes 361 points.
constexpr int kSteps = 360;  // one point a minute for six hours, both ends included
constexpr auto kSpan = std::chrono::seconds(60 * kSteps);

struct PathPoint {
  double lat;
  double lon;
};

// Runs straight from start to end as f goes from 0 to 1, plus a sine bow in latitude that vanishes
// at both ends and is fullest at f = 0.5. There the first vessel is at latitude 12.53 + 0.06 =
// 12.59 and longitude 109.65.
PathPoint on_path(const DemoVessel& v, double f) {
  return {v.lat0 + (v.lat1 - v.lat0) * f + v.bend * std::sin(std::numbers::pi * f), v.lon0 + (v.lon1 - v.lon0) * f};
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

double initial_bearing(double lat1, double lon1, double lat2, double lon2) {
  const double phi1 = radians(lat1);
  const double phi2 = radians(lat2);
  const double dlambda = radians(lon2 - lon1);
  const double theta =
      std::atan2(std::sin(dlambda) * std::cos(phi2),
                 std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dlambda));
  // atan2 gives -180 to 180 degrees; adding 360 and taking the remainder moves that to 0 up to,
  // but not including, 360. Due west comes out as -90, then 270.
  return std::fmod(theta * 180.0 / std::numbers::pi + 360.0, 360.0);
}

Result<DemoSeedResult> seed_demo_fleet(const AisStore& store, SystemTime now) {
  const SystemTime start = now - kSpan;
  {
    // Held for this block only; the calls after it are handed the store, not this locked
    // connection.
    auto db = lock_ais_store(store);
    if (!db) return fail(std::move(db).error());
    std::string list;
    // Joins the numbers with commas for the IN lists. They are compile-time constants, so no
    // outside text enters the SQL.
    for (const auto mmsi : kDemoMmsis) list += (list.empty() ? "" : ",") + std::to_string(mmsi);
    auto cleared = store.writes->noted((*db)->exec("DELETE FROM ais_track_samples WHERE mmsi IN (" + list +
                                                   "); DELETE FROM ais_targets WHERE mmsi IN (" + list + ");"));
    if (!cleared) return fail(std::move(cleared).error());
    // Rows still waiting to be stored are dropped too, or old demo points could outlive the
    // delete. This needs the lock, which is still held here.
    for (const auto mmsi : kDemoMmsis) store.fixes->forget(mmsi);
  }
  if (auto own = store_own_mmsi(store, kDemoOwnMmsi); !own) return fail(std::move(own).error());

  for (const auto& vessel : kFleet) {
    for (int k = 0; k <= kSteps; ++k) {
      const double f = static_cast<double>(k) / kSteps;
      const double g = std::min(static_cast<double>(k + 1) / kSteps, 1.0);
      const auto here = on_path(vessel, f);
      const auto next = on_path(vessel, g);
      const double course = initial_bearing(here.lat, here.lon, next.lat, next.lon);

      TargetUpdate update;
      update.lat = here.lat;
      update.lon = here.lon;
      update.cog = course;
      update.sog = vessel.speed_kn;
      update.heading = course;
      update.ship_class = vessel.ship_class;
      update.name = vessel.name;
      update.nav_status = "UnderWayUsingEngine";
      update.source_device_id = "demo";
      // The last step, k = 360, lands exactly on `now`.
      update.seen_at = start + std::chrono::seconds(60 * k);
      update.mmsi = vessel.mmsi;
      update.is_own = vessel.own;
      // The first failure ends the seeding; nothing here takes back the points written before it.
      if (auto written = upsert_target(store, std::move(update)); !written) return fail(std::move(written).error());
    }
  }
  return DemoSeedResult{format_rfc3339_ms(start), format_rfc3339_ms(now), kDemoOwnMmsi,
                        std::vector<std::uint32_t>(kDemoMmsis.begin(), kDemoMmsis.end())};
}

}  // namespace pelora
