/*
 * Takes the live picture from the store for one given time, which sets both the start of the
 * window and the time stamped on the answer.
 */
#include "app/ais/live_snapshot.h"

#include <algorithm>
#include <cmath>

namespace pelora {
namespace {

constexpr double kMaxWindowMinutes = 10080;  // 7 days
constexpr auto kDefaultWindow = std::chrono::minutes(30);

}  // namespace

std::chrono::milliseconds live_window(std::optional<double> max_age_minutes) {
  if (!max_age_minutes || !std::isfinite(*max_age_minutes) || *max_age_minutes <= 0) return kDefaultWindow;
  const double minutes = std::min(*max_age_minutes, kMaxWindowMinutes);
  // The cast drops fractions: 0.5 minutes gives 30000 ms, while 20000 is capped at 10080 and gives
  // 604800000 ms.
  return std::chrono::milliseconds(static_cast<std::int64_t>(minutes * 60000.0));
}

Result<LiveSnapshot> take_live_snapshot(const AisStore& store, SystemTime now, std::optional<double> max_age_minutes) {
  const std::string cutoff = format_rfc3339_ms(now - live_window(max_age_minutes));
  auto own = latest_own_vessel_position(store);
  if (!own) return fail(std::move(own).error());
  auto targets = list_live_targets(store, cutoff, kLiveTargetLimit);
  if (!targets) return fail(std::move(targets).error());

  // The own vessel is recognised by its flag or by its MMSI. It is removed after the limit was
  // applied, so a full list can end up shorter than the limit.
  std::erase_if(*targets,
                [&](const VesselPosition& target) { return target.is_own || (*own && target.mmsi == (*own)->mmsi); });
  return LiveSnapshot{format_rfc3339_ms(now), std::move(own).value(), std::move(targets).value()};
}

}  // namespace pelora
