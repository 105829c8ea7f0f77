// Distances, bearings and areas at sea, as the assistant's tools and its context
// message state them. The constants bind: the same inputs give the same numbers the
// fisher saw before. Nothing here checks for non-finite input; callers hand in stored
// or cleaned positions.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelora {

using LonLat = std::array<double, 2>;  // longitude, then latitude, as the page sends outlines

inline constexpr double kDegreesToRadians = 0.017453292519943295;
inline constexpr double kRadiansToDegrees = 57.29577951308232;
inline constexpr double kNauticalMilesPerHaversine = 6880.13;  // twice 3440.065 nm
inline constexpr double kKmPerDegreeLonAtEquator = 111.32;
inline constexpr double kKmPerDegreeLat = 110.574;

// Haversine distance in nautical miles, not rounded.
double great_circle_nm(double lat1, double lon1, double lat2, double lon2);

// Direction from the first point to the second, clockwise from true north, in [0, 360).
double initial_bearing_deg(double lat1, double lon1, double lat2, double lon2);

// 0 (north) to 7 (north-west): the 45° sector of an unrounded bearing, 22.5 already
// north-east.
int compass_point_index(double bearing);

// "10°30.00'N": whole degrees, minutes with two decimals (halves up) padded to five
// characters, and the letter for the sign (-0.0 takes the positive letter). Minutes that
// round to 60.00 carry into the degrees: 12.999999 is "13°00.00'N".
std::string format_coordinate_dm(double value, std::string_view positive, std::string_view negative);
// Latitude with N/S, one blank, longitude with E/W.
std::string format_position_dm(double lat, double lon);

// The points in kilometres around their mean point (plain means of the given points).
struct LocalProjection {
  double mean_lat = 0;
  double mean_lon = 0;
  std::vector<std::pair<double, double>> xy;  // per input point, in input order
};
LocalProjection project_to_local_km(const std::vector<LonLat>& points);

// Square kilometres enclosed by the ring (closed implicitly), never negative; 0 for none.
double polygon_area_km2(const std::vector<LonLat>& points);

// Even-odd rule over the implicitly closed ring.
bool point_in_polygon(const std::vector<LonLat>& points, double lat, double lon);

// A point inside the outline where a zone's point data is looked up: the area centroid
// when it lies inside, else the inside point of a 17 x 17 grid over the outline's box
// nearest to it, else the centroid anyway. Expects at least 3 points.
struct LatLon {
  double lat = 0;
  double lon = 0;
  friend bool operator==(const LatLon&, const LatLon&) = default;
};
LatLon zone_reference_point(const std::vector<LonLat>& points);

}  // namespace pelora
