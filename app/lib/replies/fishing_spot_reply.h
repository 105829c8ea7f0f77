// The one JSON form of a saved fishing spot: spots_list, spots_create, spots_update.
#pragma once

#include <string>

#include "core/spots/fishing_spot.h"

namespace pelora {

// {"id","name","lat","lon","note","species","depthM","rating","source","createdAt","updatedAt"}
void serialize_fishing_spot(const FishingSpot& spot, std::string& out);

}  // namespace pelora
