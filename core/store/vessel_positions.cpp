/*
 * Answers where the own vessel is, which targets are live and how many there are, by joining two
 * sources: the ais_targets rows and session.fixes, the rows the database has not taken. Each
 * reader locks the session, queries, then corrects the result with the fixes while the lock is
 * still held. Which source wins is decided by comparing position times as text, which works
 * because times are kept in one fixed-width UTC form. The live conditions stand in three queries
 * and again in the C++ that filters the fixes, so a change to one must be made in all of them.
 */
#include "core/store/vessel_positions.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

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

// The comparison (mmsi = ?1) yields 1 or 0, so sorting it downwards puts the setting's row ahead
// of a merely flagged one, however old it is. One row is enough, as own_with_unsaved ranks the
// unsaved rows against it by the same rule.
constexpr std::string_view kOwnPosition =
    "SELECT mmsi, name, is_own, ship_class, lat, lon, cog, sog, heading, nav_status, "
    "COALESCE(position_at, last_seen_at) FROM ais_targets "
    "WHERE lat IS NOT NULL AND lon IS NOT NULL AND (mmsi = ?1 OR is_own = 1) "
    "ORDER BY (mmsi = ?1) DESC, COALESCE(position_at, last_seen_at) DESC LIMIT 1";

// The inner LIMIT ends the scan once ?2 rows match, so a low limit stays cheap on a large table;
// order does not matter to a count.
constexpr std::string_view kCountLiveTargets =
    "SELECT COUNT(*) FROM (SELECT 1 FROM ais_targets "
    "WHERE lat IS NOT NULL AND lon IS NOT NULL AND COALESCE(position_at, last_seen_at) >= ?1 LIMIT ?2)";

// The WHERE of kCountLiveTargets for a single vessel. The two must agree, or count_live_targets
// would count a vessel twice or miss it.
constexpr std::string_view kIsLiveTarget =
    "SELECT 1 FROM ais_targets WHERE mmsi = ?1 AND lat IS NOT NULL AND lon IS NOT NULL "
    "AND COALESCE(position_at, last_seen_at) >= ?2";

// Column numbers follow the SELECT lists above. lat and lon are read as plain numbers because both
// queries leave out rows where either is NULL.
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

// An unsaved row has passed no SQL filter, so the check for both coordinates is made here.
std::optional<VesselPosition> position_from(std::uint32_t mmsi, const UnsavedFix& fix) {
  const TargetRow& row = fix.row;
  if (!row.lat || !row.lon) return std::nullopt;
  return VesselPosition{mmsi,    row.name, row.is_own,  row.ship_class, *row.lat,           *row.lon,
                        row.cog, row.sog,  row.heading, row.nav_status, fix.position_time()};
}

// The vessel as the row the store could not take gives it, where that is newer than the
// stored one.
std::optional<VesselPosition> newer_unsaved(const UnsavedFixes& fixes, const VesselPosition& stored) {
  const UnsavedFix* fix = fixes.find(stored.mmsi);
  // Only a strictly older unsaved row is turned down; on equal times it wins over the stored one.
  if (fix == nullptr || fix->position_time() < stored.position_at) return std::nullopt;
  // This too gives none when the unsaved row lacks a coordinate, and the callers then keep the
  // stored position.
  return position_from(stored.mmsi, *fix);
}

// The own vessel among the stored one and the rows not stored, by the stored query's
// rule: the setting's vessel first, then the newest.
std::optional<VesselPosition> own_with_unsaved(std::optional<VesselPosition> stored, const UnsavedFixes& fixes,
                                               OwnMmsi setting) {
  // Pairs compare the setting match first and the time second: with the setting's vessel at 08:00
  // and a flagged one at 09:00, (true, 08:00) beats (false, 09:00).
  auto rank = [&](const VesselPosition& p) { return std::pair(setting && *setting == p.mmsi, p.position_at); };
  if (stored) {
    if (auto newer = newer_unsaved(fixes, *stored)) stored = std::move(newer);
  }
  for (const auto& [mmsi, fix] : fixes.rows()) {
    if (!fix.row.is_own && !(setting && *setting == mmsi)) continue;
    auto candidate = position_from(mmsi, fix);
    // A fix already taken above comes by again here but only ties with itself, and the strict >
    // leaves it out.
    if (candidate && (!stored || rank(*candidate) > rank(*stored))) stored = std::move(candidate);
  }
  return stored;
}

// The stored live targets with the rows not stored merged in, newest first, at most `limit`.
void merge_unsaved(std::vector<VesselPosition>& targets, const UnsavedFixes& fixes, std::string_view cutoff,
                   std::uint32_t limit) {
  // Without unsaved rows the query's own order and limit already hold.
  if (fixes.empty()) return;
  std::unordered_set<std::uint32_t> stored;
  for (auto& target : targets) {
    // Noted even when the unsaved row is not used, so that the second loop cannot list the vessel
    // twice.
    stored.insert(target.mmsi);
    if (auto newer = newer_unsaved(fixes, target)) target = std::move(*newer);
  }
  for (const auto& [mmsi, fix] : fixes.rows()) {
    // What passes here is a vessel with no stored row, with a stored row that is too old or has no
    // position, or with one that the query's limit cut off.
    if (stored.contains(mmsi) || fix.position_time() < cutoff) continue;
    if (auto position = position_from(mmsi, fix)) targets.push_back(std::move(*position));
  }
  // Replaced and added entries carry new times, so order and limit are applied again: with limit
  // 3, three stored targets and one added make four, and the oldest drops out.
  std::ranges::stable_sort(targets, std::ranges::greater{}, &VesselPosition::position_at);
  if (targets.size() > limit) targets.resize(limit);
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
  std::optional<VesselPosition> stored;
  // With no stored row this stays empty, and an unsaved row alone can still give the answer.
  if (*row) stored = position_from(st);
  return own_with_unsaved(std::move(stored), locked->fixes, *own_mmsi);
}

Result<std::vector<VesselPosition>> list_live_targets(const AisStore& store, std::string_view cutoff,
                                                      std::uint32_t limit) {
  // The SQL compares times as text, so an offset has to go first: "2026-01-02T10:00:00+07:00"
  // becomes "2026-01-02T03:00:00.000Z". A bad cutoff fails here, before the lock is taken.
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
  merge_unsaved(targets, locked->fixes, *bound, limit);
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
  auto count = static_cast<std::uint32_t>(st.int64(0));
  // Rows not stored count where the stored row of the same vessel did not.
  for (const auto& [mmsi, fix] : locked->fixes.rows()) {
    // With limit 100, 98 stored live targets and three new vessels, the count goes to 99, then
    // 100, and stops here before the third.
    if (count >= limit) break;
    if (!fix.row.lat || !fix.row.lon || fix.position_time() < *bound) continue;
    auto live = locked->prepared(kIsLiveTarget);
    if (!live) return fail(std::move(live).error());
    auto found = (*live)->bind(1, mmsi).bind(2, *bound).step();
    if (!found) return fail(std::move(found).error());
    if (!*found) ++count;
  }
  return count;
}

}  // namespace pelora
