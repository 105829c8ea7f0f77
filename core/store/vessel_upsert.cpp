/*
 * Folds one update into the vessel's ais_targets row and, where it carries a valid position, hands
 * a point to the track sampling. upsert_target takes the lock and notes the outcome, upsert_one
 * adds the transaction, and write_target_update reads the old row, merges, writes and samples. The
 * merged row goes into session.fixes before the result of the write is looked at and is marked
 * written only after both steps succeed, so a row the database refuses is still there for the next
 * update. store_unsaved_rows tries such kept rows again.
 */
#include "core/store/vessel_upsert.h"

#include <cmath>

#include "core/store/target_row.h"
#include "core/store/track_sampling.h"

namespace pelora {
namespace {

constexpr std::string_view kSelectTarget =
    "SELECT name, lat, lon, cog, sog, heading, nav_status, ship_class, is_own, source_device_id, position_at "
    "FROM ais_targets WHERE mmsi = ?1";

// On conflict every column but the key is overwritten, NULLs included, so the row bound here must
// already be merged with the old one. ?12 is used twice: last_seen_at and updated_at get the same
// time.
constexpr std::string_view kWriteTarget =
    "INSERT INTO ais_targets ( mmsi, name, lat, lon, cog, sog, heading, nav_status, ship_class, is_own, "
    "source_device_id, last_seen_at, position_at, updated_at ) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?12) "
    "ON CONFLICT(mmsi) DO UPDATE SET name = excluded.name, lat = excluded.lat, lon = excluded.lon, "
    "cog = excluded.cog, sog = excluded.sog, heading = excluded.heading, nav_status = excluded.nav_status, "
    "ship_class = excluded.ship_class, is_own = excluded.is_own, source_device_id = excluded.source_device_id, "
    "last_seen_at = excluded.last_seen_at, position_at = excluded.position_at, updated_at = excluded.updated_at";

// An empty optional inside a good result means the vessel has no row yet, which is not an error.
Result<std::optional<TargetRow>> read_target_row(AisSession& session, std::uint32_t mmsi) {
  auto select = session.prepared(kSelectTarget);
  if (!select) return fail(std::move(select).error());
  auto& st = **select;
  auto row = st.bind(1, mmsi).step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return std::optional<TargetRow>{};
  return std::optional<TargetRow>(TargetRow{st.opt_text(0), st.opt_real(1), st.opt_real(2), st.opt_real(3),
                                            st.opt_real(4), st.opt_real(5), st.opt_text(6), st.text(7),
                                            st.int64(8) != 0, st.opt_text(9), st.opt_text(10)});
}

// An update without a value keeps the old one, so a message that lacks a field does not clear the
// column.
template <typename T>
std::optional<T> newer(std::optional<T>&& update, std::optional<T>&& existing) {
  return update ? std::move(update) : std::move(existing);
}

// The row as it stands after the update, column by column.
TargetRow merge(TargetUpdate&& update, std::optional<TargetRow>&& existing, bool own, bool positioned,
                const std::string& time_text) {
  // Moving the row out leaves the optional itself engaged, so it can still be tested for the ship
  // class below.
  TargetRow old = existing ? std::move(*existing) : TargetRow{};
  TargetRow row;
  row.name = newer(std::move(update.name), std::move(old.name));
  // lat, lon and position_at change together or not at all. After a position at 10:00, a message
  // without one at 10:05 leaves position_at at 10:00, while last_seen_at moves on to 10:05.
  row.lat = positioned ? update.lat : old.lat;
  row.lon = positioned ? update.lon : old.lon;
  row.cog = newer(std::move(update.cog), std::move(old.cog));
  row.sog = newer(std::move(update.sog), std::move(old.sog));
  row.heading = newer(std::move(update.heading), std::move(old.heading));
  row.nav_status = newer(std::move(update.nav_status), std::move(old.nav_status));
  // A GPS fix of the own vessel says nothing about its class.
  row.ship_class =
      existing && update.ship_class == "unknown" ? std::move(old.ship_class) : std::move(update.ship_class);
  // Once set, the own flag is not cleared by a later update, even when the own-MMSI setting no
  // longer names the vessel.
  row.is_own = own || old.is_own;
  row.source_device_id = newer(std::move(update.source_device_id), std::move(old.source_device_id));
  row.position_at = positioned ? std::optional<std::string>(time_text) : std::move(old.position_at);
  return row;
}

Status write_target_row(AisSession& session, std::uint32_t mmsi, const TargetRow& row, const std::string& time_text) {
  auto insert = session.prepared(kWriteTarget);
  if (!insert) return fail(std::move(insert).error());
  return (*insert)
      ->bind(1, mmsi)
      .bind(2, row.name)
      .bind(3, row.lat)
      .bind(4, row.lon)
      .bind(5, row.cog)
      .bind(6, row.sog)
      .bind(7, row.heading)
      .bind(8, row.nav_status)
      .bind(9, row.ship_class)
      .bind(10, row.is_own ? 1 : 0)
      .bind(11, row.source_device_id)
      .bind(12, time_text)
      .bind(13, row.position_at)
      .run();
}

}  // namespace

// Both coordinates must be there, finite and in range, the limits themselves included: 90 and 180
// pass, 91 or 181 does not. An update that fails this still updates the row's other columns.
bool has_valid_position(const TargetUpdate& update) {
  if (!update.lat || !update.lon) return false;
  const double lat = *update.lat;
  const double lon = *update.lon;
  return std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90.0 && std::abs(lon) <= 180.0;
}

Result<bool> write_target_update(AisSession& session, TargetUpdate update, OwnMmsi own_setting) {
  // Either the update's flag or a match with the setting makes the vessel own; without a setting
  // only the flag counts.
  const bool own = update.is_own || (own_setting && *own_setting == update.mmsi);
  auto existing = read_target_row(session, update.mmsi);
  if (!existing) return fail(std::move(existing).error());
  // A row the store could not take is newer than the stored one: the update builds on it.
  if (const UnsavedFix* unsaved = session.fixes.find(update.mmsi)) *existing = unsaved->row;

  const bool positioned = has_valid_position(update);
  const std::string time_text = format_rfc3339_ms(update.seen_at);
  // The point, the MMSI and the time are taken out of the update first, because merge moves its
  // contents away.
  std::optional<TrackPoint> point;
  if (positioned) {
    point = TrackPoint{update.mmsi, update.seen_at, time_text, *update.lat, *update.lon, update.cog, update.sog};
  }
  const std::uint32_t mmsi = update.mmsi;
  const SystemTime seen_at = update.seen_at;
  TargetRow row = merge(std::move(update), std::move(existing).value(), own, positioned, time_text);
  auto written = write_target_row(session, mmsi, row, time_text);
  // Kept before the write's result is checked, so that a failed write still leaves the merged row
  // behind. The row may be moved only now, as the write above reads it.
  session.fixes.keep(mmsi, std::move(row), seen_at, time_text);
  if (!written) return fail(std::move(written).error());
  // Without a valid position there is nothing to sample, and the false given then is a success.
  auto sampled = point ? sample_track_point(session, *point) : Result<bool>(false);
  // This tests for an error, not the bool inside, so a sample not taken still marks the row
  // written. If sampling fails the row stays kept, as upsert_one then leaves without committing.
  if (sampled) session.fixes.written(mmsi);
  return sampled;
}

// Writes at most the given number of kept rows, each in its own savepoint, so that a failure
// undoes that row alone and not those before it. The first failure ends the loop, and the rows not
// reached stay in session.fixes.
void store_unsaved_rows(AisSession& session, std::size_t at_most) {
  for (const std::uint32_t mmsi : session.fixes.waiting(at_most)) {
    const UnsavedFix* fix = session.fixes.find(mmsi);
    if (!session.run("SAVEPOINT unsaved_row")) return;
    const bool written = write_target_row(session, mmsi, fix->row, fix->seen_at).ok();
    // ROLLBACK TO undoes the write but leaves the savepoint open, so RELEASE must follow on both
    // paths; it stands first in the condition below for that reason.
    if (!written) (void)session.run("ROLLBACK TO unsaved_row");
    if (!session.run("RELEASE unsaved_row") || !written) return;
    session.fixes.written(mmsi);
  }
}

namespace {

Result<bool> upsert_one(AisSession& session, TargetUpdate update) {
  const auto own_setting = read_own_mmsi(session);
  if (!own_setting) return fail(own_setting.error());

  auto transaction = db::Transaction::begin(*session.db);
  if (!transaction) return fail(std::move(transaction).error());
  // Start and commit are reported to the fixes separately, since a row marked written inside the
  // transaction is not lasting until commit() succeeds.
  session.fixes.began();
  auto sampled = write_target_update(session, std::move(update), *own_setting);
  // Leaves before commit() and committed(), so a failed update is reported to the fixes as
  // neither.
  if (!sampled) return sampled;
  if (auto committed = transaction->commit(); !committed) return fail(std::move(committed).error());
  session.fixes.committed();
  return sampled;
}

}  // namespace

Result<bool> upsert_target(const AisStore& store, TargetUpdate update) {
  auto locked = lock_ais_session(store);
  // A lock that cannot be taken is noted as a failed write too, so the noted outcome covers
  // updates that never reached the database.
  if (!locked) return store.writes->noted(Result<bool>(fail(std::move(locked).error())));
  // Noted while the lock is held, so a later writer's outcome is always noted later.
  return store.writes->noted(upsert_one(*locked, std::move(update)));
}

}  // namespace pelora
