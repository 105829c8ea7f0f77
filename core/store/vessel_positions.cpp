#include "core/store/vessel_positions.h"

#include "core/store/own_mmsi.h"
#include "core/store/row_reading.h"
#include "core/store/utc_time.h"

namespace pelora {
namespace {

// Both position readers fill VesselPosition from the same column list, in member order.
constexpr std::string_view kLiveTargets =
    "SELECT mmsi, name, is_own, ship_class, lat, lon, cog, sog, heading, nav_status, "
    "COALESCE(position_at, last_seen_at) FROM ais_targets "
    "WHERE lat IS NOT NULL AND lon IS NOT NULL AND COALESCE(position_at, last_seen_at) >= ?1 "
    "ORDER BY COALESCE(position_at, last_seen_at) DESC LIMIT ?2";

constexpr std::string_view kOwnPosition =
    "SELECT mmsi, name, is_own, ship_class, lat, lon, cog, sog, heading, nav_status, "
    "COALESCE(position_at, last_seen_at) FROM ais_targets "
    "WHERE lat IS NOT NULL AND lon IS NOT NULL AND (mmsi = ?1 OR is_own = 1) "
    "ORDER BY (mmsi = ?1) DESC, COALESCE(position_at, last_seen_at) DESC LIMIT 1";

constexpr std::string_view kCountLiveTargets =
    "SELECT COUNT(*) FROM (SELECT 1 FROM ais_targets "
    "WHERE lat IS NOT NULL AND lon IS NOT NULL AND COALESCE(position_at, last_seen_at) >= ?1 LIMIT ?2)";

VesselPosition position_from(const db::Statement& row) {
  return VesselPosition{static_cast<std::uint32_t>(row.int64(0)),
                        row.opt_text(1),
                        row.int64(2) != 0,
                        row.text(3),
                        row.real(4),
                        row.real(5),
                        row.opt_real(6),
                        row.opt_real(7),
                        row.opt_real(8),
                        row.opt_text(9),
                        row.text(10)};
}

}  // namespace

Result<std::optional<VesselPosition>> latest_own_vessel_position(const AisStore& store) {
  auto locked = lock_ais_session(store);
  if (!locked) return fail(std::move(locked).error());
  const auto own_mmsi = read_own_mmsi(*locked);
  if (!own_mmsi) return fail(own_mmsi.error());

  auto select = locked->prepared(kOwnPosition);
  if (!select) return fail(std::move(select).error());
  auto& st = **select;
  // With no setting only flagged rows can match: no MMSI is -1.
  st.bind(1, *own_mmsi ? static_cast<std::int64_t>(**own_mmsi) : std::int64_t{-1});
  auto row = st.step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return std::optional<VesselPosition>{};
  return std::optional<VesselPosition>(position_from(st));
}

Result<std::vector<VesselPosition>> list_live_targets(const AisStore& store, std::string_view cutoff,
                                                      std::uint32_t limit) {
  auto bound = normalize_time_text(cutoff);
  if (!bound) return fail(std::move(bound).error());
  auto locked = lock_ais_session(store);
  if (!locked) return fail(std::move(locked).error());

  auto select = locked->prepared(kLiveTargets);
  if (!select) return fail(std::move(select).error());
  auto& st = **select;
  st.bind(1, *bound).bind(2, limit);
  std::vector<VesselPosition> targets;
  auto read = for_each_row(st, [&](const db::Statement& row) { targets.push_back(position_from(row)); });
  if (!read) return fail(std::move(read).error());
  return targets;
}

Result<std::uint32_t> count_live_targets(const AisStore& store, std::string_view cutoff, std::uint32_t limit) {
  auto bound = normalize_time_text(cutoff);
  if (!bound) return fail(std::move(bound).error());
  auto locked = lock_ais_session(store);
  if (!locked) return fail(std::move(locked).error());

  auto select = locked->prepared(kCountLiveTargets);
  if (!select) return fail(std::move(select).error());
  auto& st = **select;
  auto row = st.bind(1, *bound).bind(2, limit).step();
  if (!row) return fail(std::move(row).error());
  return static_cast<std::uint32_t>(st.int64(0));
}

}  // namespace pelora
