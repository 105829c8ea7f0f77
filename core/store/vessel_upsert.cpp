#include "core/store/vessel_upsert.h"

#include <cmath>

#include "core/store/track_sampling.h"

namespace pelora {
namespace {

constexpr std::string_view kSelectTarget =
    "SELECT name, lat, lon, cog, sog, heading, nav_status, ship_class, is_own, source_device_id, position_at "
    "FROM ais_targets WHERE mmsi = ?1";

constexpr std::string_view kWriteTarget =
    "INSERT INTO ais_targets ( mmsi, name, lat, lon, cog, sog, heading, nav_status, ship_class, is_own, "
    "source_device_id, last_seen_at, position_at, updated_at ) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?12) "
    "ON CONFLICT(mmsi) DO UPDATE SET name = excluded.name, lat = excluded.lat, lon = excluded.lon, "
    "cog = excluded.cog, sog = excluded.sog, heading = excluded.heading, nav_status = excluded.nav_status, "
    "ship_class = excluded.ship_class, is_own = excluded.is_own, source_device_id = excluded.source_device_id, "
    "last_seen_at = excluded.last_seen_at, position_at = excluded.position_at, updated_at = excluded.updated_at";

// The columns of a vessel's row that an update may leave as they were.
struct TargetRow {
  std::optional<std::string> name;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<double> cog;
  std::optional<double> sog;
  std::optional<double> heading;
  std::optional<std::string> nav_status;
  std::string ship_class;
  bool is_own = false;
  std::optional<std::string> source_device_id;
  std::optional<std::string> position_at;
};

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

template <typename T>
std::optional<T> newer(std::optional<T>&& update, std::optional<T>&& existing) {
  return update ? std::move(update) : std::move(existing);
}

// The row as it stands after the update, column by column.
TargetRow merge(TargetUpdate&& update, std::optional<TargetRow>&& existing, bool own, bool positioned,
                const std::string& time_text) {
  TargetRow old = existing ? std::move(*existing) : TargetRow{};
  TargetRow row;
  row.name = newer(std::move(update.name), std::move(old.name));
  row.lat = positioned ? update.lat : old.lat;
  row.lon = positioned ? update.lon : old.lon;
  row.cog = newer(std::move(update.cog), std::move(old.cog));
  row.sog = newer(std::move(update.sog), std::move(old.sog));
  row.heading = newer(std::move(update.heading), std::move(old.heading));
  row.nav_status = newer(std::move(update.nav_status), std::move(old.nav_status));
  // A GPS fix of the own vessel says nothing about its class.
  row.ship_class =
      existing && update.ship_class == "unknown" ? std::move(old.ship_class) : std::move(update.ship_class);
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

bool has_valid_position(const TargetUpdate& update) {
  if (!update.lat || !update.lon) return false;
  const double lat = *update.lat;
  const double lon = *update.lon;
  return std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90.0 && std::abs(lon) <= 180.0;
}

Result<bool> write_target_update(AisSession& session, TargetUpdate update, OwnMmsi own_setting) {
  const bool own = update.is_own || (own_setting && *own_setting == update.mmsi);
  auto existing = read_target_row(session, update.mmsi);
  if (!existing) return fail(std::move(existing).error());

  const bool positioned = has_valid_position(update);
  const std::string time_text = format_rfc3339_ms(update.seen_at);
  std::optional<TrackPoint> point;
  if (positioned) {
    point = TrackPoint{update.mmsi, update.seen_at, time_text, *update.lat, *update.lon, update.cog, update.sog};
  }
  const std::uint32_t mmsi = update.mmsi;
  const TargetRow row = merge(std::move(update), std::move(existing).value(), own, positioned, time_text);
  if (auto written = write_target_row(session, mmsi, row, time_text); !written) return fail(std::move(written).error());
  if (!point) return false;
  return sample_track_point(session, *point);
}

namespace {

Result<bool> upsert_one(const AisStore& store, TargetUpdate update) {
  auto locked = lock_ais_session(store);
  if (!locked) return fail(std::move(locked).error());
  auto& session = *locked;
  const auto own_setting = read_own_mmsi(session);
  if (!own_setting) return fail(own_setting.error());

  auto transaction = db::Transaction::begin(*session.db);
  if (!transaction) return fail(std::move(transaction).error());
  auto sampled = write_target_update(session, std::move(update), *own_setting);
  if (!sampled) return sampled;
  if (auto committed = transaction->commit(); !committed) return fail(std::move(committed).error());
  return sampled;
}

}  // namespace

Result<bool> upsert_target(const AisStore& store, TargetUpdate update) {
  return store.writes->noted(upsert_one(store, std::move(update)));
}

Result<bool> upsert_link_target(const AisStore& store, std::string_view link_key, TargetUpdate update,
                                std::optional<std::string>& last_error) {
  update.source_device_id = std::string(link_key);
  auto written = upsert_target(store, std::move(update));
  if (!written) last_error = written.error();
  return written;
}

}  // namespace pelora
