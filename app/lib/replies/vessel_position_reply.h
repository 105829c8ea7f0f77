// The one JSON form of a vessel's latest position: ais_live, own_vessel_position.
#pragma once

#include <string>

#include "core/ais/vessel_position.h"

namespace pelora {

// {"mmsi","name","isOwn","shipClass","lat","lon","cog","sog","heading","navStatus","positionAt"}
void serialize_vessel_position(const VesselPosition& vessel, std::string& out);

}  // namespace pelora
