#include "core/store/history_reset.h"

namespace pelora {

Status clear_vessel_history(const AisStore& store) {
  auto db = lock_ais_store(store);
  if (!db) return fail(std::move(db).error());
  return (*db)->exec("DELETE FROM ais_track_samples; DELETE FROM ais_targets;");
}

}  // namespace pelora
