/*
 * Distances and bearings are computed on a sphere, while areas and centroids are computed on a
 * flat plane in kilometres around the outline's mean point. `project_to_local_km` is the shared
 * step for the flat work, but `point_in_polygon` stays in plain degrees. `zone_reference_point`
 * joins the two: it finds a centroid on the plane, turns it back into degrees, tests it against
 * the outline and, if need be, ranks grid points by great-circle distance. Outlines hold longitude
 * first, whereas the parameters and `LatLon` put latitude first, so indexes 0 and 1 must be
 * swapped with care. No state is kept between calls.
 */
#include "core/geo/sea_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/base/number_text.h"

namespace pelora {

double great_circle_nm(double lat1, double lon1, double lat2, double lon2) {
  const double phi1 = lat1 * kDegreesToRadians;
  const double phi2 = lat2 * kDegreesToRadians;
  const double dphi = (lat2 - lat1) * kDegreesToRadians;
  const double dlambda = (lon2 - lon1) * kDegreesToRadians;
  // This is the squared sine of half the angle between the points, so `asin` yields half the angle
  // and the constant has to be a doubled radius. One degree along a meridian gives 0.0087266 *
  // 6880.13, about 60.04 nm. Longitudes 179 and -179 need no wrapping, as the squared sine is the
  // same for -358 and 2 degrees.
  const double a =
      std::pow(std::sin(dphi / 2), 2) + std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dlambda / 2), 2);
  return std::asin(std::sqrt(a)) * kNauticalMilesPerHaversine;
}

double initial_bearing_deg(double lat1, double lon1, double lat2, double lon2) {
  const double phi1 = lat1 * kDegreesToRadians;
  const double phi2 = lat2 * kDegreesToRadians;
  const double dlambda = (lon2 - lon1) * kDegreesToRadians;
  const double y = std::sin(dlambda) * std::cos(phi2);
  const double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dlambda);
  // `atan2` gives -180 to 180; adding 360 first keeps `fmod` from returning a negative: -90
  // becomes 270, and 90 becomes 450 and then 90.
  return std::fmod(std::atan2(y, x) * kRadiansToDegrees + 360, 360);
}

int compass_point_index(double bearing) {
  // Adding half a sector centres each sector on its compass point. A bearing of 350 gives 372.5 /
  // 45, floored to 8, which the modulo below turns back into north.
  const double sector = std::floor((std::fmod(bearing, 360) + 22.5) / 45);
  // A negative quotient counts as the first sector; so does anything not a number.
  const long index = sector > 0 ? static_cast<long>(sector) : 0;
  return static_cast<int>(index % 8);
}

std::string format_coordinate_dm(double value, std::string_view positive, std::string_view negative) {
  const std::string_view letter = value < 0 ? negative : positive;
  const double v = std::abs(value);
  double degrees = std::trunc(v);
  // Hundredths of a minute, halves up, in the page's own steps: the fisher reads the
  // assistant's positions beside the page's and the two must not differ. Sixty minutes
  // is the next degree.
  double hundredths = std::isfinite(v) ? std::round((v - degrees) * 60 * 100) : 0;
  // The carry has to come before the digits are built: 59.996 minutes round to 6000 hundredths and
  // would otherwise print as "60.00".
  if (hundredths >= 6000) {
    degrees += 1;
    hundredths = 0;
  }
  // Four digits with the point after the second: 5 hundredths are "00.05".
  std::string minutes = std::to_string(static_cast<int>(hundredths) + 10000).substr(1);
  // At most 5999 hundredths are left, so adding 10000 gives exactly five digits, and dropping the
  // leading 1 leaves the four this insert position relies on.
  minutes.insert(2, 1, '.');
  return shortest_decimal(degrees) + "\u00B0" + minutes + "'" + std::string(letter);
}

std::string format_position_dm(double lat, double lon) {
  return format_coordinate_dm(lat, "N", "S") + " " + format_coordinate_dm(lon, "E", "W");
}

LocalProjection project_to_local_km(const std::vector<LonLat>& points) {
  LocalProjection projection;
  // Returning early avoids dividing by zero below; `polygon_area_km2` then sums nothing and gives
  // 0.
  if (points.empty()) return projection;
  double lat_sum = 0;
  double lon_sum = 0;
  for (const LonLat& p : points) {
    lon_sum += p[0];
    lat_sum += p[1];
  }
  const auto n = static_cast<double>(points.size());
  projection.mean_lat = lat_sum / n;
  projection.mean_lon = lon_sum / n;
  // Meridians draw together towards the poles, so longitude shrinks with the cosine: at 60 degrees
  // one degree is 55.66 km. One factor, taken at the mean latitude, serves the whole outline.
  const double km_per_lon = std::cos(projection.mean_lat * kDegreesToRadians) * kKmPerDegreeLonAtEquator;
  projection.xy.reserve(points.size());
  for (const LonLat& p : points) {
    projection.xy.emplace_back(km_per_lon * (p[0] - projection.mean_lon),
                               (p[1] - projection.mean_lat) * kKmPerDegreeLat);
  }
  return projection;
}

double polygon_area_km2(const std::vector<LonLat>& points) {
  const LocalProjection projection = project_to_local_km(points);
  const auto& xy = projection.xy;
  double sum = 0;
  for (std::size_t i = 0; i < xy.size(); ++i) {
    const auto& [x1, y1] = xy[i];
    const auto& [x2, y2] = xy[(i + 1) % xy.size()];
    // Each edge adds twice the signed area of its triangle with the origin. A unit square sums to
    // 2, or to -2 when wound the other way, hence the absolute value and the halving. Repeating
    // the first point at the end adds an edge worth zero.
    sum += x1 * y2 - x2 * y1;
  }
  return std::abs(sum) / 2;
}

bool point_in_polygon(const std::vector<LonLat>& points, double lat, double lon) {
  bool inside = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const LonLat& a = points[i];
    const LonLat& b = points[(i + 1) % points.size()];
    // An edge counts only when the latitude is below exactly one of its ends. Level edges
    // therefore never reach the division, and a shared corner counts once: at latitude 10 the edge
    // from 5 to 10 is skipped and the one from 10 to 15 is taken.
    if ((lat < a[1]) != (lat < b[1])) {
      const double x = (lat - a[1]) * (b[0] - a[0]) / (b[1] - a[1]) + a[0];
      if (lon < x) inside = !inside;
    }
  }
  return inside;
}

LatLon zone_reference_point(const std::vector<LonLat>& points) {
  const LocalProjection projection = project_to_local_km(points);
  const auto& xy = projection.xy;
  double h_sum = 0;
  double sx = 0;
  double sy = 0;
  for (std::size_t i = 0; i < xy.size(); ++i) {
    const auto& [x1, y1] = xy[i];
    const auto& [x2, y2] = xy[(i + 1) % xy.size()];
    const double h = x1 * y2 - x2 * y1;
    h_sum += h;
    // `h` is twice a triangle's signed area, and the triangle's centroid is a third of its corner
    // sum, the origin being the third corner. That is why the sums are divided by `3 * h_sum`,
    // where the winding sign cancels.
    sx += (x1 + x2) * h;
    sy += (y1 + y2) * h;
  }
  LatLon centre{projection.mean_lat, projection.mean_lon};
  // Points on one line enclose almost no area and would make the division blow up, so the mean
  // point stands in.
  if (std::abs(h_sum) >= 1e-9) {
    centre.lon = projection.mean_lon +
                 sx / (3 * h_sum) / (std::cos(projection.mean_lat * kDegreesToRadians) * kKmPerDegreeLonAtEquator);
    centre.lat = projection.mean_lat + sy / (3 * h_sum) / kKmPerDegreeLat;
  }
  // A crescent's centroid can lie in its hollow; only such outlines go on to the grid search.
  if (point_in_polygon(points, centre.lat, centre.lon)) return centre;

  double min_lat = points.front()[1];
  double max_lat = min_lat;
  double min_lon = points.front()[0];
  double max_lon = min_lon;
  for (const LonLat& p : points) {
    min_lon = std::min(min_lon, p[0]);
    max_lon = std::max(max_lon, p[0]);
    min_lat = std::min(min_lat, p[1]);
    max_lat = std::max(max_lat, p[1]);
  }
  // A grid over the box, south to north and west to east; ties keep the first found.
  bool found = false;
  LatLon best;
  double best_distance = 0;
  for (int r = 0; r <= 16; ++r) {
    // 0.0625 is a sixteenth, so steps 0 to 16 include both edges of the box: from 10 to 12 degrees
    // the rows are 0.125 apart.
    const double lat = min_lat + r * (max_lat - min_lat) * 0.0625;
    for (int c = 0; c <= 16; ++c) {
      const double lon = min_lon + c * (max_lon - min_lon) * 0.0625;
      if (!point_in_polygon(points, lat, lon)) continue;
      const double distance = great_circle_nm(centre.lat, centre.lon, lat, lon);
      if (!found || distance < best_distance) {
        found = true;
        best = {lat, lon};
        best_distance = distance;
      }
    }
  }
  return found ? best : centre;
}

}  // namespace pelora
