/*
 * Appends one vessel position to the caller's text as a JSON object, in a fixed member order.
 */
#include "app/lib/replies/vessel_position_reply.h"

#include "app/lib/replies/json_writer.h"

namespace pelora {

void serialize_vessel_position(const VesselPosition& vessel, std::string& out) {
  // number() turns NaN or infinity into null, so such a course or speed still leaves valid JSON.
  reply::ObjectWriter(out)
      .integer("mmsi", vessel.mmsi)
      .text("name", vessel.name)
      .boolean("isOwn", vessel.is_own)
      .text("shipClass", vessel.ship_class)
      .number("lat", vessel.lat)
      .number("lon", vessel.lon)
      .number("cog", vessel.cog)
      .number("sog", vessel.sog)
      .number("heading", vessel.heading)
      .text("navStatus", vessel.nav_status)
      .text("positionAt", vessel.position_at)
      .close();
}

}  // namespace pelora
