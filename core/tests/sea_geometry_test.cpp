#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/geo/sea_geometry.h"

namespace pelora {
namespace {

TEST(SeaGeometry, GreatCircleDistanceAndInitialBearing) {
  const struct {
    double lat1, lon1, lat2, lon2;
    double nm;
    double bearing;
  } cases[] = {
      {10, 107, 11, 107, 60.0405, 0},         // one degree of latitude
      {10, 107, 10, 107, 0, 0},               // same point: north
      {10, 107, 10, 106, 59.1283, 270.0868},  // due west: just above 270 on a parallel
      {10, 107, 9, 107, 60.0405, 180},
      {0, 0, 0, 180, 10807.2829, 90},  // half the equator
      {10, 106, 10.5, 106.5, 42.1175, 44.4949},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(great_circle_nm(c.lat1, c.lon1, c.lat2, c.lon2), c.nm, 1e-4) << c.lat2 << "," << c.lon2;
    const double bearing = initial_bearing_deg(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(bearing, c.bearing, 1e-4) << c.lat2 << "," << c.lon2;
    EXPECT_GE(bearing, 0);
    EXPECT_LT(bearing, 360);
  }
}

TEST(SeaGeometry, CompassSectorsStartHalfASectorBeforeEachPoint) {
  const struct {
    double bearing;
    int index;
  } cases[] = {{0, 0},     {22.4999, 0}, {22.5, 1},  {67.4, 1}, {90, 2},  {180, 4}, {270.09, 6},
               {337.4, 7}, {337.5, 0},   {359.9, 0}, {360, 0},  {725, 0}, {-10, 0}, {-30, 0}};
  for (const auto& c : cases) EXPECT_EQ(compass_point_index(c.bearing), c.index) << c.bearing;
  EXPECT_EQ(compass_point_index(std::nan("")), 0);
}

// The table the page's test reads too: the assistant's positions and the page's agree.
TEST(SeaGeometry, DegreesAndDecimalMinutes) {
  std::ifstream file(PELORA_TEST_DATA "/degrees_minutes.tsv");
  ASSERT_TRUE(file) << "missing " PELORA_TEST_DATA "/degrees_minutes.tsv";
  int rows = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line.starts_with('#')) continue;
    std::istringstream fields(line);
    std::string lat, lon, text;
    ASSERT_TRUE(std::getline(fields, lat, '\t') && std::getline(fields, lon, '\t') && std::getline(fields, text))
        << line;
    // strtod reads "-0" as negative zero, which the table means.
    EXPECT_EQ(format_position_dm(std::strtod(lat.c_str(), nullptr), std::strtod(lon.c_str(), nullptr)), text) << line;
    ++rows;
  }
  EXPECT_GT(rows, 0);
  EXPECT_EQ(format_coordinate_dm(-3.5, "+", "-"), "3°30.00'-");
}

TEST(SeaGeometry, ProjectionAndArea) {
  const std::vector<LonLat> square{{107, 10}, {108, 10}, {108, 11}, {107, 11}};
  const LocalProjection projection = project_to_local_km(square);
  EXPECT_DOUBLE_EQ(projection.mean_lat, 10.5);
  EXPECT_DOUBLE_EQ(projection.mean_lon, 107.5);
  ASSERT_EQ(projection.xy.size(), 4u);
  const double km_per_lon = std::cos(10.5 * kDegreesToRadians) * 111.32;
  EXPECT_DOUBLE_EQ(projection.xy[0].first, -0.5 * km_per_lon);
  EXPECT_DOUBLE_EQ(projection.xy[0].second, -0.5 * 110.574);

  const struct {
    std::vector<LonLat> ring;
    double km2;
  } cases[] = {
      {square, km_per_lon * 110.574},
      {{{107, 11}, {108, 11}, {108, 10}, {107, 10}}, km_per_lon * 110.574},  // clockwise too
      {{}, 0},
      {{{107, 10}, {108, 10}}, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(polygon_area_km2(c.ring), c.km2, 1e-9);
}

// A "C" open to the east: its centroid falls in the notch, outside the outline.
const std::vector<LonLat> kCShape{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}};

TEST(SeaGeometry, PointInPolygonByTheEvenOddRule) {
  const struct {
    double lat;
    double lon;
    bool inside;
  } cases[] = {
      {0.5, 0.5, true}, {1.5, 0.5, true}, {1.5, 2, false}, {2.5, 2.5, true}, {1.5, -1, false}, {4, 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(point_in_polygon(kCShape, c.lat, c.lon), c.inside) << c.lat << "," << c.lon;
  EXPECT_FALSE(point_in_polygon({}, 0, 0));
}

TEST(SeaGeometry, ReferencePointIsTheCentroidOrTheNearestInsideGridPoint) {
  const std::vector<LonLat> square{{107, 10}, {108, 10}, {108, 11}, {107, 11}};
  const LatLon centre = zone_reference_point(square);
  EXPECT_NEAR(centre.lat, 10.5, 1e-9);
  EXPECT_NEAR(centre.lon, 107.5, 1e-9);

  // The C's centroid is (1.5, 1.357): inside the notch. The grid steps by 3/16; the
  // nearest inside grid point is on the C's back at lon 0.9375 (the notch starts at 1).
  const LatLon c = zone_reference_point(kCShape);
  EXPECT_TRUE(point_in_polygon(kCShape, c.lat, c.lon));
  EXPECT_DOUBLE_EQ(c.lon, 0.9375);
  EXPECT_DOUBLE_EQ(c.lat, 1.5);

  // Degenerate (no area): the mean point, which lies on no inside grid point either.
  const LatLon line = zone_reference_point({{0, 0}, {1, 1}, {2, 2}});
  EXPECT_DOUBLE_EQ(line.lat, 1);
  EXPECT_DOUBLE_EQ(line.lon, 1);
}

}  // namespace
}  // namespace pelora
