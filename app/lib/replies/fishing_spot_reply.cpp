/*
 * Appends one saved spot to the caller's text as a JSON object, in a fixed member order.
 */
#include "app/lib/replies/fishing_spot_reply.h"

#include "app/lib/replies/json_writer.h"

namespace pelora {

void serialize_fishing_spot(const FishingSpot& spot, std::string& out) {
  // A whole latitude of 60 is written as 60.0, while id takes no decimal point.
  reply::ObjectWriter(out)
      .integer("id", spot.id)
      .text("name", spot.name)
      .number("lat", spot.lat)
      .number("lon", spot.lon)
      .text("note", spot.note)
      .text_list("species", spot.species)
      .number("depthM", spot.depth_m)
      .integer("rating", spot.rating)
      .text("source", spot.source)
      .text("createdAt", spot.created_at)
      .text("updatedAt", spot.updated_at)
      .close();
}

}  // namespace pelora
