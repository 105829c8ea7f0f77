/*
 * Cleans raw longitude-latitude pairs into a ZonePolygon under one set of rules, which an attached
 * zone joins once its id is settled.
 */
#include "app/assistant/zone_polygon.h"

#include <cmath>

#include "app/account/account_errors.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

bool is_valid_point(const LonLat& p) {
  return std::isfinite(p[0]) && std::abs(p[0]) <= 180 && std::isfinite(p[1]) && std::abs(p[1]) <= 90;
}

}  // namespace

Result<ZonePolygon> zone_polygon_from_coords(const std::optional<std::string>& id,
                                             const std::optional<std::string>& name, const std::vector<LonLat>& ring) {
  ZonePolygon zone;
  for (const LonLat& p : ring) {
    if (!is_valid_point(p)) continue;
    // Compares with the last kept point, so A, an invalid point, A leaves a single A.
    if (!zone.points.empty() && zone.points.back() == p) continue;
    zone.points.push_back(p);
  }
  // Comes before the size checks: A, B, C, A counts as 3 points and passes, while A, B, A counts
  // as 2 and fails.
  if (zone.points.size() > 1 && zone.points.back() == zone.points.front()) zone.points.pop_back();
  if (zone.points.size() < kZoneMinPoints) return fail("a zone needs at least 3 valid points");
  if (zone.points.size() > kZoneMaxPoints) return fail("a zone has at most 2000 points");
  if (id && is_valid_zone_id(*id)) zone.id = *id;
  if (name) push_first_chars(zone.name, trim_white_space(*name), kZoneNameChars);
  return zone;
}

Result<ZonePolygon> attached_zone_polygon(const ZoneContext& zone) {
  const std::optional<std::string> id = zone.drawn ? std::nullopt : zone.id;
  return zone_polygon_from_coords(id, zone.name, zone.ring);
}

}  // namespace pelora
