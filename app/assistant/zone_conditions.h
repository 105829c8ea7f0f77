// get_zone_conditions: everything the backend knows about one fishing zone (a saved
// zone named by the model, or the zone attached to the question): habitat per species
// inside it, sea conditions and current speed over it, the closures touching it and the
// verdict at its centre. Five lookups run at the same time; one that fails or is not
// offered leaves a sentence in `data_gap` and the record is built from the rest.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/assistant/tool_calls.h"
#include "app/assistant/zone_polygon.h"
#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

inline constexpr std::array<std::string_view, 9> kDefaultZoneSpecies = {
    "ca_ngu_vay_vang", "ca_ngu_dai_duong", "ca_thu",  "ca_bac_ma", "ca_nuc_suong",
    "ca_noi_nho",      "ca_chich",         "muc_noi", "muc_day"};

inline constexpr std::array<std::string_view, 5> kZoneSummaryLayers = {
    "ocean-depth", "ocean-temp-depth", "ocean-salinity", "ocean-wave", "ocean-chlorophyll"};

inline constexpr std::size_t kMaxZoneClosures = 60;
inline constexpr std::size_t kMaxZoneLayers = 30;

// The items that are arrays starting with two numbers, as (first, second) pairs.
std::vector<LonLat> collect_coordinate_pairs(const Json& items);

// The outline of a saved zone's `result`: its `polygonGeoJson` (a JSON text or object; a
// Feature, Polygon or MultiPolygon, whose first outer ring is taken), id and name.
Result<ZonePolygon> saved_zone_polygon(const Json& result);

// Kilometres around the reference point that reach the whole zone, plus 30, kept
// within 30 to 300: how far the point summary looks for habitat.
double zone_reach_km(const std::vector<LonLat>& points, double ref_lat, double ref_lon);

// The unit as the model reads it ("°C", "PSU", "m/s", …); null when none is known.
Json normalized_unit(const Json* unit, std::string_view layer_id);

ToolResult run_zone_conditions_tool(const ToolCallContext& context, const Json& arguments);

}  // namespace pelora
