// Inside the zone-conditions tool: one record per species from the species' habitat
// statistics over the zone's box, its item of the point summary at the zone centre and
// the zone outline, ordered so that the best habitat in the zone comes first. Pure.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/assistant/fishing_data.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"
#include "core/geo/sea_geometry.h"

namespace pelora {

// Habitat scores run 0 to 100; from this one on the habitat counts as high.
inline constexpr double kHighHabitatScore = 75.0;

// The share (0-100, whole) of the zone's habitat at or above 75, from the statistics'
// min, max and histogram; null when they do not tell.
Json high_habitat_share_pct(const Json& stats);

// Species ids pair with the habitat outcomes by position; `items` are the point
// summary's species items by id (may be empty).
std::vector<Json> zone_habitat_summary(const std::vector<std::string>& species_ids,
                                       const std::vector<LookupOutcome>& habitat,
                                       const std::map<std::string, Json, std::less<>>& items,
                                       const std::vector<LonLat>& zone_points, UiLanguage language);

}  // namespace pelora
