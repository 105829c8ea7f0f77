#include "core/store/track_prune.h"

#include <cstdint>

namespace pelora {
namespace {

constexpr std::string_view kDeleteChunk =
    "DELETE FROM ais_track_samples WHERE id IN (SELECT id FROM ais_track_samples WHERE sampled_at < ?1 "
    "ORDER BY sampled_at LIMIT ?2)";

// How many samples one chunk deleted.
Result<std::int64_t> delete_chunk(AisSession& session, std::string_view cutoff) {
  auto chunk = session.prepared(kDeleteChunk);
  if (!chunk) return fail(std::move(chunk).error());
  if (auto deleted = (*chunk)->bind(1, cutoff).bind(2, static_cast<std::int64_t>(kPruneChunk)).run(); !deleted)
    return fail(std::move(deleted).error());
  return session.db->changes();
}

}  // namespace

Status prune_track_samples(const AisStore& store, std::string_view cutoff) {
  bool retried = false;
  for (;;) {
    auto session = lock_ais_session(store);
    if (!session) return store.writes->noted(Status(fail(std::move(session).error())));
    auto deleted = delete_chunk(*session, cutoff);
    // A chunk that met a full disk gave the WAL's space back (core/db): the chunks before
    // it may have filled the WAL, so the same chunk is tried once more on an empty one.
    if (!deleted && !retried) {
      retried = true;
      continue;
    }
    // Noted while the lock is held, so a later writer's outcome is always noted later.
    if (!deleted) return store.writes->noted(Status(fail(std::move(deleted).error())));
    retried = false;
    if (static_cast<std::size_t>(*deleted) < kPruneChunk) {
      // The WAL held every chunk since the last checkpoint: the disk gets it back now.
      (void)session->db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
      return store.writes->noted(Status());
    }
  }
}

}  // namespace pelora
