// The cleaned outline of a zone the assistant looks at: a saved zone's outline or one
// the user drew and attached to the question.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/lib/records/map_context.h"
#include "core/base/result.h"
#include "core/geo/sea_geometry.h"

namespace pelora {

inline constexpr std::size_t kZoneMinPoints = 3;
inline constexpr std::size_t kZoneMaxPoints = 2000;
inline constexpr std::size_t kZoneNameChars = 128;

struct ZonePolygon {
  std::string name;               // at most 128 characters, empty when unnamed
  std::vector<LonLat> points;     // 3..2000, no two in a row equal, closed implicitly
  std::optional<std::string> id;  // a saved zone's id, only when it is a valid one
};

// Drops points that are not finite or out of range, repeats in a row and an explicit
// closing point. "a zone needs at least 3 valid points" / "a zone has at most 2000
// points" (English: they go to the model as a tool error). A malformed id is dropped.
Result<ZonePolygon> zone_polygon_from_coords(const std::optional<std::string>& id,
                                             const std::optional<std::string>& name, const std::vector<LonLat>& ring);

// The zone attached to a question; a drawn zone has no saved id to hand on.
Result<ZonePolygon> attached_zone_polygon(const ZoneContext& zone);

}  // namespace pelora
