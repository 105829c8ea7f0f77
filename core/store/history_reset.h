// Forgetting the vessel history: every vessel row and every track sample. The own-MMSI
// setting is a choice of the user, not history, and stays.
#pragma once

#include "core/base/result.h"
#include "core/store/ais_store.h"

namespace pelora {

Status clear_vessel_history(const AisStore& store);

}  // namespace pelora
