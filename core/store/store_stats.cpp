#include "core/store/store_stats.h"

#include <algorithm>
#include <limits>

namespace pelora {
namespace {

// One value from a statement that returns one row.
template <typename Read>
auto single_value(AisSession& session, std::string_view sql, Read read)
    -> Result<decltype(read(std::declval<db::Statement&>()))> {
  auto select = session.prepared(sql);
  if (!select) return fail(std::move(select).error());
  auto row = (*select)->step();
  if (!row) return fail(std::move(row).error());
  return read(**select);
}

std::uint32_t count_of(db::Statement& row) {
  return static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(row.int64(0), 0, std::numeric_limits<std::uint32_t>::max()));
}

std::optional<std::string> text_of(db::Statement& row) { return row.opt_text(0); }

}  // namespace

Result<AisStoreStats> ais_store_stats(const AisStore& store) {
  auto locked = lock_ais_session(store);
  if (!locked) return fail(std::move(locked).error());
  auto& session = *locked;

  auto vessels = single_value(session, "SELECT COUNT(*) FROM ais_targets", count_of);
  if (!vessels) return fail(std::move(vessels).error());
  // The page asks for the status every few seconds and the intake waits for the store's
  // lock meanwhile: a count of every sample would hold it for seconds in a busy
  // receiver's half year. The day counts hold the same sum (the triggers keep them in
  // every writer's transaction), one row per vessel and day; the ends of the time index
  // give the oldest and newest sample in a few page reads.
  auto samples = single_value(session, "SELECT COALESCE(SUM(sample_count), 0) FROM ais_track_days", count_of);
  if (!samples) return fail(std::move(samples).error());
  auto oldest = single_value(session, "SELECT MIN(sampled_at) FROM ais_track_samples", text_of);
  if (!oldest) return fail(std::move(oldest).error());
  auto newest = single_value(session, "SELECT MAX(sampled_at) FROM ais_track_samples", text_of);
  if (!newest) return fail(std::move(newest).error());
  auto own = read_own_mmsi(session);
  if (!own) return fail(std::move(own).error());

  return AisStoreStats{store.path, std::move(oldest).value(), std::move(newest).value(), *own, *vessels, *samples};
}

}  // namespace pelora
