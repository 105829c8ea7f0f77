/*
 * Writes the context message one line at a time into a vector and joins it with line breaks at the
 * end. Each optional part of the map state adds its line only when present, and ids and names from
 * the workspace pass checked_short_id and collapse_whitespace before they are quoted. The vessel
 * and spot stores are read last, and a failed read simply adds nothing. Helpers above the entry
 * point format numbers, lists, layers and the attached zone.
 */
#include "app/assistant/turn_context.h"

#include <cmath>
#include <vector>

#include "app/assistant/tool_text.h"
#include "app/assistant/zone_polygon.h"
#include "core/base/number_text.h"
#include "core/base/unicode_text.h"
#include "core/geo/sea_geometry.h"
#include "core/spots/spot_book.h"
#include "core/store/vessel_positions.h"

namespace pelora {
namespace {

// Caps the entries looked at, not those written: an entry dropped for its id still uses up one of
// the 40.
constexpr std::size_t kListEntries = 40;

std::string_view language_name(UiLanguage language) {
  switch (language) {
    case UiLanguage::vi:
      return "Vietnamese (vi)";
    case UiLanguage::en:
      return "English (en)";
    case UiLanguage::th:
      return "Thai (th)";
    case UiLanguage::zh_cn:
      return "Simplified Chinese (zh-CN)";
    case UiLanguage::zh_tw:
      return "Traditional Chinese (zh-TW)";
  }
  // Reached only by a value outside the enumerators. Without it, such a value would run off the
  // end of the function.
  return "Vietnamese (vi)";
}

// Rounds half away from zero first, so the formatter receives a value already at the wanted number
// of places.
std::string fixed(double value, int places) { return fixed_decimal(round_half_away(value, places), places); }

// Takes latitude first, while the map's points are stored longitude first, so callers swap the
// two.
std::string lat_lon(double lat, double lon, int places) {
  return "lat " + fixed(lat, places) + ", lon " + fixed(lon, places);
}

// An empty list reads "none", so a sentence built around it stays complete.
std::string join(const std::vector<std::string>& labels, std::string_view separator) {
  if (labels.empty()) return "none";
  std::string out;
  for (const auto& label : labels) {
    if (!out.empty()) out += separator;
    out += label;
  }
  return out;
}

// Works for any entry type with an id and a name. An id "tuna" named "Yellowfin" gives "tuna
// (Yellowfin)"; with an empty name, or one equal to the id, it gives just "tuna". An entry whose
// id fails the check is skipped, since the model could not be given a usable id for it.
template <typename T>
std::string join_names_or_none(const std::vector<T>& list) {
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < list.size() && i < kListEntries; ++i) {
    auto id = checked_short_id(list[i].id);
    if (!id) continue;
    const std::string name = collapse_whitespace(list[i].name, kCleanNameChars);
    labels.push_back(name.empty() || name == *id ? *id : *id + " (" + name + ")");
  }
  return join(labels, ", ");
}

// The bracket holds whichever of name, unit, presentation and depth have text, in that order: id
// "sst" with name "Sea temperature" and unit "°C" gives "sst (Sea temperature, °C)". Without any
// of them the id stands alone, and a refused id drops the whole layer.
std::optional<std::string> layer_label(const WorkspaceLayer& layer) {
  auto id = checked_short_id(layer.id);
  if (!id) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& text : {std::optional<std::string>(layer.name), layer.unit, layer.presentation, layer.depth}) {
    if (!text) continue;
    std::string clean = collapse_whitespace(*text, kCleanNameChars);
    if (!clean.empty()) texts.push_back(std::move(clean));
  }
  if (texts.empty()) return id;
  return *id + " (" + join(texts, ", ") + ")";
}

void workspace_lines(const WorkspaceContext& workspace, std::vector<std::string>& lines) {
  lines.emplace_back("Map workspace on screen:");
  std::vector<std::string> ocean;
  for (std::size_t i = 0; i < workspace.ocean.size() && i < kListEntries; ++i) {
    if (auto label = layer_label(workspace.ocean[i])) ocean.push_back(std::move(*label));
  }
  std::string depth = "surface";
  // The sign is ignored, so -50 and 50 both read "50 m". A magnitude up to 1.5 counts as the
  // surface, as does a missing or non-finite depth.
  if (workspace.depth && std::isfinite(*workspace.depth) && std::fabs(*workspace.depth) > 1.5) {
    depth = fixed(std::fabs(*workspace.depth), 0) + " m";
  }
  // Layers are parted by "; " because a label can hold commas of its own.
  lines.push_back("- Ocean layers, top first: " + join(ocean, "; ") + "; depth " + depth + ".");
  lines.push_back("- Fish species layers: " + join_names_or_none(workspace.species) + ".");
  lines.push_back("- Weather layers: " + join_names_or_none(workspace.weather) + ".");
  // Three states: no line when the overlay's state is unknown, otherwise "on" or "off".
  if (workspace.closures) {
    lines.push_back(std::string("- Fishing closures overlay: ") + (*workspace.closures ? "on" : "off") + ".");
  }
  // The id is checked here as well as in the helper, which would otherwise write "none" as the
  // preset last picked.
  if (workspace.preset && checked_short_id(workspace.preset->id)) {
    lines.push_back("- Workspace preset last picked: " + join_names_or_none(std::vector{*workspace.preset}) + ".");
  }
  if (workspace.options && !workspace.options->ocean.empty()) {
    lines.push_back("propose_map_view ocean_layers ids: " + join_names_or_none(workspace.options->ocean) + ".");
  }
}

// A polygon with an id is described as a saved zone and carries the zone_id the model can pass to
// tools; one without is described as still being drawn. No line is written when
// attached_zone_polygon gives no polygon.
std::optional<std::string> zone_line(const ZoneContext& zone) {
  auto polygon = attached_zone_polygon(zone);
  if (!polygon) return std::nullopt;
  const std::string label = polygon->id ? "saved zone \"" + polygon->name + "\" (zone_id " + *polygon->id + ")"
                                        : "zone \"" + polygon->name + "\" the user is drawing on the map (not saved)";
  const LatLon centre = zone_reference_point(polygon->points);
  return "Zone attached to this chat: " + label + ", about " + fixed(polygon_area_km2(polygon->points), 0) +
         " km², centre " + lat_lon(centre.lat, centre.lon, 4) + " (" + format_position_dm(centre.lat, centre.lon) +
         "), " + std::to_string(polygon->points.size()) +
         " vertices. \"This zone\" refers to it; get_zone_conditions without zone_id reads it.";
}

}  // namespace

std::string build_turn_context(const MapContext& map, UiLanguage language, const AisStore* ais, const SpotStore* spots,
                               const Clock& now) {
  std::vector<std::string> lines;
  // The first 16 characters reach to the minute, and position 10 holds the "T":
  // "2025-03-04T05:06:07.890Z" becomes "2025-03-04 05:06".
  std::string time = format_rfc3339_ms(now()).substr(0, 16);
  time[10] = ' ';
  lines.push_back("Current context (UTC " + time + "; Vietnam and Thailand are UTC+7).");
  lines.push_back("Interface language: " + std::string(language_name(language)) + ". Reply in this language.");
  if (map.center) {
    // Index 0 is the longitude and index 1 the latitude, here and in the picked point below.
    const double lon = (*map.center)[0];
    const double lat = (*map.center)[1];
    lines.push_back("Map centre in view: " + lat_lon(lat, lon, 5) + " (" + format_position_dm(lat, lon) + "), zoom " +
                    fixed(map.zoom.value_or(0), 1) + ".");
  }
  if (map.bounds) {
    // The order is west, south, east, north.
    const auto& b = *map.bounds;
    lines.push_back("Map bounds: west " + fixed(b[0], 3) + ", south " + fixed(b[1], 3) + ", east " + fixed(b[2], 3) +
                    ", north " + fixed(b[3], 3) + ".");
  }
  if (map.picked) {
    const double lon = (*map.picked)[0];
    const double lat = (*map.picked)[1];
    lines.push_back("Point the user picked on the map: " + lat_lon(lat, lon, 5) + " (" + format_position_dm(lat, lon) +
                    ").");
  }
  if (map.date) lines.push_back("Date selected on the map timeline: " + *map.date + ".");
  if (map.zone) {
    if (auto line = zone_line(*map.zone)) lines.push_back(std::move(*line));
  }
  if (map.workspace) workspace_lines(*map.workspace, lines);
  if (ais != nullptr) {
    // Two layers to test: the outer one says whether the store could be read, the inner one
    // whether it holds a position. Only a successful read without a position may say there is none
    // yet; a failed read stays silent.
    if (auto own = latest_own_vessel_position(*ais); own) {
      if (*own) {
        const VesselPosition& p = **own;
        lines.push_back("Latest own-vessel AIS position: MMSI " + std::to_string(p.mmsi) + ", " +
                        lat_lon(p.lat, p.lon, 5) + ", at " + p.position_at + ".");
      } else {
        lines.emplace_back("No own-vessel AIS position on this computer yet.");
      }
    }
  }
  if (spots != nullptr) {
    // An empty book still gets its line, with 0 entries; only a failed read leaves it out.
    if (auto book = list_spots(*spots); book) {
      lines.push_back("The fishing-ground book has " + std::to_string(book->size()) + " entries.");
    }
  }
  return join(lines, "\n");
}

}  // namespace pelora
