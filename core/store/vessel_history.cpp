#include "core/store/vessel_history.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/store/row_reading.h"
#include "core/store/track_days.h"
#include "core/store/utc_time.h"

namespace pelora {
namespace {

// A vessel's samples in a range are one contiguous stretch of the (mmsi, sampled_at)
// index: the tracks walk it one vessel at a time, and the first and last sample of a
// summary are one seek each.
//
// The summaries count from ais_track_days (track_days.h), so that a long range costs
// one row per vessel and day rather than one per sample: the whole days inside the range
// come from the table, and the two days at its ends, which the bounds may cut, are counted
// from the samples of each vessel that has some on them. ?3 and ?4 are the days of the
// bounds; the first day's part runs from ?1 up to ?5, the last day's from ?6 to ?2.
constexpr std::string_view kSummaries =
    "WITH counted(mmsi, sample_count) AS ("
    " SELECT mmsi, SUM(n) FROM ("
    " SELECT mmsi, sample_count AS n FROM ais_track_days WHERE day > ?3 AND day < ?4"
    " UNION ALL"
    " SELECT d.mmsi, (SELECT COUNT(*) FROM ais_track_samples s"
    " WHERE s.mmsi = d.mmsi AND s.sampled_at >= ?1 AND s.sampled_at < ?5) FROM ais_track_days d WHERE d.day = ?3"
    " UNION ALL"
    " SELECT d.mmsi, (SELECT COUNT(*) FROM ais_track_samples s"
    " WHERE s.mmsi = d.mmsi AND s.sampled_at >= ?6 AND s.sampled_at <= ?2) FROM ais_track_days d WHERE d.day = ?4)"
    " GROUP BY mmsi HAVING SUM(n) > 0)"
    " SELECT c.mmsi, tgt.name, COALESCE(tgt.is_own, 0), COALESCE(tgt.ship_class, 'unknown'), c.sample_count,"
    " (SELECT s.sampled_at FROM ais_track_samples s WHERE s.mmsi = c.mmsi AND s.sampled_at >= ?1"
    " AND s.sampled_at <= ?2 ORDER BY s.sampled_at ASC LIMIT 1) AS first_at,"
    " (SELECT s.sampled_at FROM ais_track_samples s WHERE s.mmsi = c.mmsi AND s.sampled_at >= ?1"
    " AND s.sampled_at <= ?2 ORDER BY s.sampled_at DESC LIMIT 1) AS last_at,"
    " tgt.lat, tgt.lon, tgt.cog, tgt.sog"
    " FROM counted c LEFT JOIN ais_targets tgt ON tgt.mmsi = c.mmsi"
    " ORDER BY COALESCE(tgt.is_own, 0) DESC, last_at DESC, c.mmsi ASC";

constexpr std::string_view kCountInRange =
    "SELECT COUNT(*) FROM ais_track_samples WHERE mmsi = ?1 AND sampled_at >= ?2 AND sampled_at <= ?3";
constexpr std::string_view kVesselRow = "SELECT name, is_own FROM ais_targets WHERE mmsi = ?1";

constexpr std::string_view kTrackRows =
    "SELECT sampled_at, lat, lon, cog, sog FROM ais_track_samples "
    "WHERE mmsi = ?1 AND sampled_at >= ?2 AND sampled_at <= ?3 ORDER BY sampled_at";
// For thinning: the index alone gives each sample's id in track order.
constexpr std::string_view kTrackIds =
    "SELECT id FROM ais_track_samples WHERE mmsi = ?1 AND sampled_at >= ?2 AND sampled_at <= ?3 "
    "ORDER BY sampled_at";
constexpr std::string_view kSampleById = "SELECT sampled_at, lat, lon, cog, sog FROM ais_track_samples WHERE id = ?1";

std::uint32_t clamp_count(std::int64_t n) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::uint32_t>::max()));
}

TrackSample sample_from(const db::Statement& row) {
  return TrackSample{row.text(0), row.real(1), row.real(2), row.opt_real(3), row.opt_real(4)};
}

struct Bounds {
  std::string from;
  std::string to;
};

Result<Bounds> normalize_bounds(std::string_view from, std::string_view to) {
  auto first = normalize_time_text(from);
  if (!first) return fail(std::move(first).error());
  auto last = normalize_time_text(to);
  if (!last) return fail(std::move(last).error());
  return Bounds{std::move(first).value(), std::move(last).value()};
}

Result<std::int64_t> count_in_range(AisSession& session, std::uint32_t mmsi, const Bounds& bounds) {
  auto select = session.prepared(kCountInRange);
  if (!select) return fail(std::move(select).error());
  auto row = (*select)->bind(1, mmsi).bind(2, bounds.from).bind(3, bounds.to).step();
  if (!row) return fail(std::move(row).error());
  return (*select)->int64(0);
}

// What the vessel's row adds to its track; a vessel may have samples without a row.
struct VesselRow {
  std::optional<std::string> name;
  bool is_own = false;
};

Result<VesselRow> vessel_row(AisSession& session, std::uint32_t mmsi) {
  auto select = session.prepared(kVesselRow);
  if (!select) return fail(std::move(select).error());
  auto& st = **select;
  auto row = st.bind(1, mmsi).step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return VesselRow{};
  return VesselRow{st.opt_text(0), st.int64(1) != 0};
}

// Reads the track whole when it holds at most kMaxTrackSamples samples, the usual case:
// true then. A longer one is dropped at the first sample past the limit and left for
// thinning, which costs less than counting every track before reading it. Samples are
// gathered in `scratch`, kept from track to track, so that each track is allocated once,
// at its size.
Result<bool> read_short_track(AisSession& session, VesselTrack& track, const Bounds& bounds,
                              std::vector<TrackSample>& scratch) {
  auto select = session.prepared(kTrackRows);
  if (!select) return fail(std::move(select).error());
  auto& st = **select;
  st.bind(1, track.mmsi).bind(2, bounds.from).bind(3, bounds.to);
  scratch.clear();
  for (;;) {
    auto row = st.step();
    if (!row) return fail(std::move(row).error());
    if (!*row) break;
    if (scratch.size() == kMaxTrackSamples) return false;
    scratch.push_back(sample_from(st));
  }
  track.samples.assign(std::make_move_iterator(scratch.begin()), std::make_move_iterator(scratch.end()));
  return true;
}

// Walks the track's ids in order and keeps only the ones thinning picks; only those
// samples are then read whole.
Status read_thinned_track(AisSession& session, VesselTrack& track, std::uint64_t count, const Bounds& bounds) {
  std::vector<std::int64_t> kept;
  kept.reserve(kMaxTrackSamples);
  {
    auto select = session.prepared(kTrackIds);
    if (!select) return fail(std::move(select).error());
    auto& st = **select;
    st.bind(1, track.mmsi).bind(2, bounds.from).bind(3, bounds.to);
    std::uint64_t position = 0;
    while (kept.size() < kMaxTrackSamples) {
      auto row = st.step();
      if (!row) return fail(std::move(row).error());
      if (!*row) break;
      if (position == thinned_sample_index(kept.size(), count)) kept.push_back(st.int64(0));
      ++position;
    }
  }
  track.samples.reserve(kept.size());
  for (const auto id : kept) {
    auto select = session.prepared(kSampleById);
    if (!select) return fail(std::move(select).error());
    auto row = (*select)->bind(1, id).step();
    if (!row) return fail(std::move(row).error());
    if (*row) track.samples.push_back(sample_from(**select));
  }
  return {};
}

}  // namespace

Result<std::vector<VesselSummary>> list_vessel_summaries(const AisStore& store, std::string_view from,
                                                         std::string_view to) {
  auto bounds = normalize_bounds(from, to);
  if (!bounds) return fail(std::move(bounds).error());
  auto locked = lock_ais_session(store);
  if (!locked) return fail(std::move(locked).error());

  auto select = locked->prepared(kSummaries);
  if (!select) return fail(std::move(select).error());
  auto& st = **select;
  st.bind(1, bounds->from).bind(2, bounds->to);
  // The ends' parts never overlap: within one day the whole range is the last day's part.
  const auto first_day = track_day(bounds->from);
  const auto last_day = track_day(bounds->to);
  st.bind(3, first_day).bind(4, last_day);
  if (first_day < last_day) {
    st.bind(5, after_track_day(first_day)).bind(6, last_day);
  } else {
    st.bind(5, bounds->from).bind(6, bounds->from);
  }
  std::vector<VesselSummary> summaries;
  auto read = for_each_row(st, [&](const db::Statement& row) {
    summaries.push_back(VesselSummary{static_cast<std::uint32_t>(row.int64(0)), row.opt_text(1), row.int64(2) != 0,
                                      row.text(3), clamp_count(row.int64(4)), row.text(5), row.text(6), row.opt_real(7),
                                      row.opt_real(8), row.opt_real(9), row.opt_real(10)});
  });
  if (!read) return fail(std::move(read).error());
  return summaries;
}

Result<std::vector<VesselTrack>> load_vessel_tracks(const AisStore& store, std::span<const std::uint32_t> mmsis,
                                                    std::string_view from, std::string_view to) {
  if (mmsis.empty()) return std::vector<VesselTrack>{};
  auto bounds = normalize_bounds(from, to);
  if (!bounds) return fail(std::move(bounds).error());
  auto locked = lock_ais_session(store);
  if (!locked) return fail(std::move(locked).error());

  std::vector<std::uint32_t> wanted(mmsis.begin(), mmsis.end());
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

  std::vector<VesselTrack> tracks;
  std::vector<TrackSample> scratch;
  scratch.reserve(kMaxTrackSamples);
  for (const auto mmsi : wanted) {
    VesselTrack track{mmsi, std::nullopt, false, {}};
    auto whole = read_short_track(*locked, track, *bounds, scratch);
    if (!whole) return fail(std::move(whole).error());
    if (!*whole) {
      auto count = count_in_range(*locked, mmsi, *bounds);
      if (!count) return fail(std::move(count).error());
      auto thinned = read_thinned_track(*locked, track, static_cast<std::uint64_t>(*count), *bounds);
      if (!thinned) return fail(std::move(thinned).error());
    }
    if (track.samples.empty()) continue;
    auto row = vessel_row(*locked, mmsi);
    if (!row) return fail(std::move(row).error());
    track.name = std::move(row->name);
    track.is_own = row->is_own;
    tracks.push_back(std::move(track));
  }
  std::stable_partition(tracks.begin(), tracks.end(), [](const VesselTrack& track) { return track.is_own; });
  return tracks;
}

}  // namespace pelora
