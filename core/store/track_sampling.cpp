#include "core/store/track_sampling.h"

#include "core/store/utc_time.h"

namespace pelora {
namespace {

constexpr std::string_view kNewestSample =
    "SELECT sampled_at FROM ais_track_samples WHERE mmsi = ?1 ORDER BY sampled_at DESC LIMIT 1";
constexpr std::string_view kSameTimeSample =
    "SELECT 1 FROM ais_track_samples WHERE mmsi = ?1 AND sampled_at = ?2 LIMIT 1";
constexpr std::string_view kInsertSample =
    "INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon, cog, sog) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

}  // namespace

Result<bool> sample_track_point(AisSession& session, const TrackPoint& point) {
  std::optional<std::string> newest;
  {
    auto select = session.prepared(kNewestSample);
    if (!select) return fail(std::move(select).error());
    auto row = (*select)->bind(1, point.mmsi).step();
    if (!row) return fail(std::move(row).error());
    if (*row) newest = (*select)->text(0);
  }
  // A sample at the same time can only be an earlier one than the newest: without samples
  // there is none, and a point at or after the newest is either not due or later than
  // every sample. So only a point older than the newest asks; every report of an import
  // or a link would otherwise pay one more search of the samples.
  bool older_than_newest = false;
  if (newest) {
    auto newest_time = parse_utc_time(*newest);
    if (!newest_time) return fail(std::move(newest_time).error());
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(point.seen_at - *newest_time);
    if (!is_sample_due(elapsed.count())) return false;
    older_than_newest = elapsed.count() < 0;
  }
  if (older_than_newest) {
    auto select = session.prepared(kSameTimeSample);
    if (!select) return fail(std::move(select).error());
    auto row = (*select)->bind(1, point.mmsi).bind(2, point.time_text).step();
    if (!row) return fail(std::move(row).error());
    if (*row) return false;
  }
  auto insert = session.prepared(kInsertSample);
  if (!insert) return fail(std::move(insert).error());
  auto written = (*insert)
                     ->bind(1, point.mmsi)
                     .bind(2, point.time_text)
                     .bind(3, point.lat)
                     .bind(4, point.lon)
                     .bind(5, point.cog)
                     .bind(6, point.sog)
                     .run();
  if (!written) return fail(std::move(written).error());
  return true;
}

}  // namespace pelora
