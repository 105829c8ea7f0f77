#include "core/store/history_reset.h"

#include "core/store/track_days.h"

namespace pelora {

namespace {

Status delete_history(const AisStore& store) {
  auto db = lock_ais_store(store);
  if (!db) return fail(std::move(db).error());
  auto transaction = db::Transaction::begin(**db);
  if (!transaction) return fail(std::move(transaction).error());
  if (auto samples = delete_every_track_sample(**db); !samples) return samples;
  if (auto vessels = (*db)->exec("DELETE FROM ais_targets"); !vessels) return vessels;
  return transaction->commit();
}

}  // namespace

Status clear_vessel_history(const AisStore& store) { return store.writes->noted(delete_history(store)); }

}  // namespace pelora
