#include "core/store/history_reset.h"

#include "core/store/track_days.h"

namespace pelora {

namespace {

Status delete_history(const AisStore& store, db::Connection& db) {
  auto transaction = db::Transaction::begin(db);
  if (!transaction) return fail(std::move(transaction).error());
  if (auto samples = delete_every_track_sample(db); !samples) return samples;
  if (auto vessels = db.exec("DELETE FROM ais_targets"); !vessels) return vessels;
  if (auto committed = transaction->commit(); !committed) return committed;
  store.fixes->clear();
  return {};
}

}  // namespace

Status clear_vessel_history(const AisStore& store) {
  auto db = lock_ais_store(store);
  if (!db) return store.writes->noted(Status(fail(std::move(db).error())));
  // Noted while the lock is held, so a later writer's outcome is always noted later.
  return store.writes->noted(delete_history(store, **db));
}

}  // namespace pelora
