// The whole book of fishing spots, most recently changed first.
#pragma once

#include <vector>

#include "core/spots/fishing_spot.h"
#include "core/spots/spot_store.h"

namespace pelora {

// Every spot ordered by updated_at, then id, both descending. Takes the store's lock
// itself ("Fishing spot database lock poisoned"); other failures are SQLite's text.
Result<std::vector<FishingSpot>> list_spots(const SpotStore& store);

}  // namespace pelora
