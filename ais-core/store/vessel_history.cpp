/*
 * Reads stored track samples for a time range, either as one summary per vessel or as the tracks
 * of chosen vessels. Both entry points normalize the bounds first and then hold the session lock
 * while they read. Loading tracks takes two steps: one grouped query counts each vessel's samples,
 * then each track is read whole or thinned depending on that count. Any failure discards the whole
 * result, so callers never get a partial list.
 */
#include "ais-core/store/vessel_history.h"

#include <algorithm>
#include <limits>

#include "ais-core/store/utc_time.h"

namespace pelora {
namespace {

// The LEFT JOIN keeps vessels that have samples but no ais_targets row; COALESCE then makes them
// not own and of class 'unknown'. Own vessels come first, then the most recently sampled.
constexpr std::string_view kSummaries =
    "SELECT t.mmsi, tgt.name, COALESCE(tgt.is_own, 0), COALESCE(tgt.ship_class, 'unknown'), COUNT(*), "
    "MIN(t.sampled_at), MAX(t.sampled_at), tgt.lat, tgt.lon, tgt.cog, tgt.sog "
    "FROM ais_track_samples t LEFT JOIN ais_targets tgt ON tgt.mmsi = t.mmsi "
    "WHERE t.sampled_at >= ?1 AND t.sampled_at <= ?2 "
    "GROUP BY t.mmsi ORDER BY COALESCE(tgt.is_own, 0) DESC, MAX(t.sampled_at) DESC";

// Read one vessel at a time along the (mmsi, sampled_at) index.
constexpr std::string_view kTrackRows =
    "SELECT sampled_at, lat, lon, cog, sog FROM ais_track_samples "
    "WHERE mmsi = ?1 AND sampled_at >= ?2 AND sampled_at <= ?3 ORDER BY sampled_at";
// For thinning: the index alone gives each sample's id in track order.
constexpr std::string_view kTrackIds =
    "SELECT id FROM ais_track_samples WHERE mmsi = ?1 AND sampled_at >= ?2 AND sampled_at <= ?3 "
    "ORDER BY sampled_at";
constexpr std::string_view kSampleById = "SELECT sampled_at, lat, lon, cog, sog FROM ais_track_samples WHERE id = ?1";

std::uint32_t clamp_count(std::int64_t n) {
  // Clamps instead of letting the cast wrap: 4,294,967,296 becomes 4,294,967,295, not 0.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::uint32_t>::max()));
}

// Relies on the column order shared by kTrackRows and kSampleById; change all three together.
// Course and speed may be null.
TrackSample sample_from(const db::Statement& row) {
  return TrackSample{row.text(0), row.real(1), row.real(2), row.opt_real(3), row.opt_real(4)};
}

struct Bounds {
  std::string from;
  std::string to;
};

// The bounds are compared with sampled_at as text, so both must be in the normalized form:
// 07:00+07:00 and 00:00Z on the same day have to become the same string. A `from` later than `to`
// is not an error and simply matches no rows.
Result<Bounds> normalize_bounds(std::string_view from, std::string_view to) {
  auto first = normalize_time_text(from);
  if (!first) return fail(std::move(first).error());
  auto last = normalize_time_text(to);
  if (!last) return fail(std::move(last).error());
  return Bounds{std::move(first).value(), std::move(last).value()};
}

// One requested vessel that has samples in the range.
struct TrackHead {
  // Its samples stay empty until one of the read functions below fills them.
  VesselTrack track;
  std::int64_t count = 0;
};

Result<std::vector<TrackHead>> read_track_heads(db::Connection& db, std::span<const std::uint32_t> mmsis,
                                                const Bounds& bounds) {
  // The MMSIs are numbers, so writing them into the statement cannot change what it does.
  std::string list;
  // A repeated MMSI does no harm: IN with GROUP BY still gives one row per vessel. A vessel
  // without samples in the range gives no row at all.
  for (const auto mmsi : mmsis) {
    if (!list.empty()) list += ',';
    list += std::to_string(mmsi);
  }
  auto select = db.prepare(
      "SELECT t.mmsi, COUNT(*), tgt.name, COALESCE(tgt.is_own, 0) "
      "FROM ais_track_samples t LEFT JOIN ais_targets tgt ON tgt.mmsi = t.mmsi "
      "WHERE t.sampled_at >= ?1 AND t.sampled_at <= ?2 AND t.mmsi IN (" +
      list + ") GROUP BY t.mmsi ORDER BY t.mmsi ASC");
  if (!select) return fail(std::move(select).error());
  select->bind(1, bounds.from).bind(2, bounds.to);
  std::vector<TrackHead> heads;
  for (;;) {
    auto row = select->step();
    if (!row) return fail(std::move(row).error());
    if (!*row) break;
    VesselTrack track{static_cast<std::uint32_t>(select->int64(0)), select->opt_text(2), select->int64(3) != 0, {}};
    heads.push_back(TrackHead{std::move(track), select->int64(1)});
  }
  return heads;
}

Status read_whole_track(AisSession& session, TrackHead& head, const Bounds& bounds) {
  auto select = session.prepared(kTrackRows);
  if (!select) return fail(std::move(select).error());
  auto& st = **select;
  st.bind(1, head.track.mmsi).bind(2, bounds.from).bind(3, bounds.to);
  // The count only sizes the buffer; the loop ends when the rows do.
  head.track.samples.reserve(static_cast<std::size_t>(head.count));
  for (;;) {
    auto row = st.step();
    if (!row) return fail(std::move(row).error());
    if (!*row) return {};
    head.track.samples.push_back(sample_from(st));
  }
}

// Walks the track's ids in order and keeps only the ones thinning picks; only those
// samples are then read whole.
Status read_thinned_track(AisSession& session, TrackHead& head, const Bounds& bounds) {
  const auto count = static_cast<std::uint64_t>(head.count);
  std::vector<std::int64_t> kept;
  kept.reserve(kMaxTrackSamples);
  {
    auto select = session.prepared(kTrackIds);
    if (!select) return fail(std::move(select).error());
    auto& st = **select;
    st.bind(1, head.track.mmsi).bind(2, bounds.from).bind(3, bounds.to);
    std::uint64_t position = 0;
    // Stops once enough ids are kept, without stepping through the rest of the track.
    while (kept.size() < kMaxTrackSamples) {
      auto row = st.step();
      if (!row) return fail(std::move(row).error());
      if (!*row) break;
      // `position` counts rows, and the index asked for is that of the next sample to keep. If the
      // picks were 0, 3 and 6, rows 1 and 2 would be stepped over. The picks must strictly
      // increase, because a position already passed can never match again.
      if (position == thinned_sample_index(kept.size(), count)) kept.push_back(st.int64(0));
      ++position;
    }
  }
  head.track.samples.reserve(kept.size());
  for (const auto id : kept) {
    auto select = session.prepared(kSampleById);
    if (!select) return fail(std::move(select).error());
    auto row = (*select)->bind(1, id).step();
    if (!row) return fail(std::move(row).error());
    // An id that no longer finds a row is left out rather than failing the track.
    if (*row) head.track.samples.push_back(sample_from(**select));
  }
  return {};
}

}  // namespace

Result<std::vector<VesselSummary>> list_vessel_summaries(const AisStore& store, std::string_view from,
                                                         std::string_view to) {
  // Done before locking, so bad time text is refused without waiting for the session.
  auto bounds = normalize_bounds(from, to);
  if (!bounds) return fail(std::move(bounds).error());
  auto locked = lock_ais_session(store);
  if (!locked) return fail(std::move(locked).error());

  auto select = locked->prepared(kSummaries);
  if (!select) return fail(std::move(select).error());
  auto& st = **select;
  st.bind(1, bounds->from).bind(2, bounds->to);
  std::vector<VesselSummary> summaries;
  for (;;) {
    auto row = st.step();
    if (!row) return fail(std::move(row).error());
    if (!*row) break;
    // The column numbers follow the select list of kSummaries, so a change there must be repeated
    // here.
    summaries.push_back(VesselSummary{static_cast<std::uint32_t>(st.int64(0)), st.opt_text(1), st.int64(2) != 0,
                                      st.text(3), clamp_count(st.int64(4)), st.text(5), st.text(6), st.opt_real(7),
                                      st.opt_real(8), st.opt_real(9), st.opt_real(10)});
  }
  return summaries;
}

Result<std::vector<VesselTrack>> load_vessel_tracks(const AisStore& store, std::span<const std::uint32_t> mmsis,
                                                    std::string_view from, std::string_view to) {
  // Comes before the bounds are parsed, so an empty request succeeds even with invalid times.
  if (mmsis.empty()) return std::vector<VesselTrack>{};
  auto bounds = normalize_bounds(from, to);
  if (!bounds) return fail(std::move(bounds).error());
  auto locked = lock_ais_session(store);
  if (!locked) return fail(std::move(locked).error());

  auto heads = read_track_heads(*locked->db, mmsis, *bounds);
  if (!heads) return fail(std::move(heads).error());
  std::vector<VesselTrack> tracks;
  tracks.reserve(heads->size());
  for (auto& head : *heads) {
    // A track of exactly kMaxTrackSamples samples is still read whole.
    auto read = head.count > kMaxTrackSamples ? read_thinned_track(*locked, head, *bounds)
                                              : read_whole_track(*locked, head, *bounds);
    if (!read) return fail(std::move(read).error());
    tracks.push_back(std::move(head.track));
  }
  // The heads arrive in MMSI order, and a stable partition keeps that order within both groups:
  // 201, 305 (own), 410 becomes 305, 201, 410.
  std::stable_partition(tracks.begin(), tracks.end(), [](const VesselTrack& track) { return track.is_own; });
  return tracks;
}

}  // namespace pelora
