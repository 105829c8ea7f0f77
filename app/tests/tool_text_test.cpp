/*
 * Checks the text helpers for tool calls and the cleaning of zone polygons, mostly through tables
 * of inputs and expected results. No fixture or store is needed, since the functions work on the
 * values passed in. Many cases sit right on a limit, one value accepted and its neighbour refused,
 * so a changed bound shows up here. Refused dates, ids and names come back as nullopt, while a
 * refused ring comes back as an error text.
 */
#include <gtest/gtest.h>

#include "app/assistant/tool_text.h"
#include "app/assistant/zone_polygon.h"

namespace pelora {
namespace {

// Eight points share the circle, 45° each, centred on their bearing. North ends at 22.5, which
// already belongs to northeast, so 22.4999 is still N. West runs from 247.5 to 292.5, which puts
// 300 in northwest.
TEST(ToolText, CompassNamesInEveryLanguage) {
  const struct {
    double bearing;
    const char* vi;
    const char* en;
    const char* th;
    const char* zh_cn;
    const char* zh_tw;
  } cases[] = {
      {0, "Bắc", "N", "เหนือ", "北", "北"},
      {22.4999, "Bắc", "N", "เหนือ", "北", "北"},
      {22.5, "Đông Bắc", "NE", "ตะวันออกเฉียงเหนือ", "东北", "東北"},
      {135, "Đông Nam", "SE", "ตะวันออกเฉียงใต้", "东南", "東南"},
      {270.0868, "Tây", "W", "ตะวันตก", "西", "西"},
      {300, "Tây Bắc", "NW", "ตะวันตกเฉียงเหนือ", "西北", "西北"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compass_point_name(c.bearing, UiLanguage::vi), c.vi) << c.bearing;
    EXPECT_EQ(compass_point_name(c.bearing, UiLanguage::en), c.en) << c.bearing;
    EXPECT_EQ(compass_point_name(c.bearing, UiLanguage::th), c.th) << c.bearing;
    EXPECT_EQ(compass_point_name(c.bearing, UiLanguage::zh_cn), c.zh_cn) << c.bearing;
    EXPECT_EQ(compass_point_name(c.bearing, UiLanguage::zh_tw), c.zh_tw) << c.bearing;
  }
}

// A date given as text decides alone, even when it is bad; the map's date serves only when no text
// was given. 2024 is a leap year, so February 29 passes there and fails in 2023. Full-width digits
// are refused.
TEST(ToolText, TheDateOfAToolCall) {
  MapContext with_date;
  with_date.date = "2024-06-01";
  const MapContext without_date;
  const struct {
    const char* arguments;
    const MapContext* map;
    std::optional<std::string> date;
  } cases[] = {
      {R"({"date":"2024-02-29"})", &without_date, "2024-02-29"},
      {R"({"date":"2024-02-30"})", &with_date, std::nullopt},  // a bad date does not fall back
      {R"({"date":"2023-02-29"})", &without_date, std::nullopt},
      {R"({"date":"2024-2-01"})", &with_date, std::nullopt},
      {R"({"date":"2024-13-01"})", &with_date, std::nullopt},
      {R"({"date":"2024-06-01T00"})", &with_date, std::nullopt},
      {R"({"date":"２０２４-06-01"})", &with_date, std::nullopt},
      {R"({"date":20240601})", &with_date, "2024-06-01"},  // not a text: the map's date
      {R"({})", &with_date, "2024-06-01"},
      {R"([])", &with_date, "2024-06-01"},
      {R"({})", &without_date, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(tool_date_arg(Json::parse(c.arguments), *c.map), c.date) << c.arguments;
}

// Ids are trimmed, then held to 48 characters, with capitals, inner spaces and accented letters
// refused.
TEST(ToolText, ShortIdsCleanNamesAndTextLists) {
  const struct {
    std::string text;
    std::optional<std::string> id;
  } ids[] = {
      {"  ocean-temp\t", "ocean-temp"},
      {"sst_2", "sst_2"},
      {"Ocean", std::nullopt},
      {"", std::nullopt},
      {std::string(48, 'a'), std::string(48, 'a')},
      {std::string(49, 'a'), std::nullopt},
      {"a b", std::nullopt},
      {"cá", std::nullopt},
  };
  for (const auto& c : ids) EXPECT_EQ(checked_short_id(c.text), c.id) << c.text;

  // The first entry with anything but white space wins, with inner runs of space joined into one.
  // The ideographic space U+3000 counts as white space too.
  EXPECT_EQ(first_clean_text({std::nullopt, " \n ", "  Tàu   Hải\tPhong ", "later"}), "Tàu Hải Phong");
  EXPECT_EQ(first_clean_text({std::nullopt, "\u3000"}), std::nullopt);
  EXPECT_EQ(first_clean_text({std::string(70, 'x')})->size(), 60u);

  EXPECT_EQ(to_json_text(string_list_json({"b", "a", "\"q\""})), R"(["b","a","\"q\""])");
  EXPECT_EQ(to_json_text(string_list_json({})), "[]");
}

TEST(ZonePolygon, CleansTheRingAndKeepsOnlyValidIds) {
  // Five points become three: the repeated neighbour goes, and so does the last point that closes
  // the ring on the first.
  auto cleaned = zone_polygon_from_coords("zone-1", "  Vùng A  ", {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 0}});
  ASSERT_TRUE(cleaned.ok()) << cleaned.error();
  EXPECT_EQ(cleaned->points, (std::vector<LonLat>{{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(cleaned->name, "Vùng A");
  EXPECT_EQ(cleaned->id, "zone-1");

  // A latitude of 91 and a NaN are dropped silently; what stays is still a zone.
  auto dropped = zone_polygon_from_coords("zone 1", std::nullopt,
                                          {{106, 10}, {106, 91}, {107, 10}, {std::nan(""), 3}, {107, 11}, {181, 0}});
  ASSERT_TRUE(dropped.ok());
  EXPECT_EQ(dropped->points.size(), 3u);
  EXPECT_EQ(dropped->id, std::nullopt);  // not a valid zone id
  EXPECT_EQ(dropped->name, "");

  EXPECT_EQ(zone_polygon_from_coords(std::nullopt, std::nullopt, {{0, 0}, {1, 0}, {0, 0}}).error(),
            "a zone needs at least 3 valid points");
  // The latitude alternates and the longitude grows, so no neighbours are equal and all 2001
  // points count. One fewer is exactly the limit and passes.
  std::vector<LonLat> big;
  for (int i = 0; i < 2001; ++i) big.push_back({i * 0.01, (i % 2) * 0.01});
  EXPECT_EQ(zone_polygon_from_coords(std::nullopt, std::nullopt, big).error(), "a zone has at most 2000 points");
  big.pop_back();
  EXPECT_TRUE(zone_polygon_from_coords(std::nullopt, std::nullopt, big).ok());

  // The letter takes 3 bytes in UTF-8, so the cut at 128 counts characters, giving 384 bytes.
  std::string long_name;
  for (int i = 0; i < 130; ++i) long_name += "ừ";
  EXPECT_EQ(zone_polygon_from_coords(std::nullopt, long_name, {{0, 0}, {1, 0}, {1, 1}})->name.size(), 128u * 3);
}

TEST(ZonePolygon, ADrawnZoneHandsOnNoId) {
  ZoneContext zone{.id = "z1", .name = "Drawn", .ring = {{0, 0}, {1, 0}, {1, 1}}, .drawn = true};
  EXPECT_EQ(attached_zone_polygon(zone)->id, std::nullopt);
  zone.drawn = false;
  EXPECT_EQ(attached_zone_polygon(zone)->id, "z1");
  EXPECT_EQ(attached_zone_polygon(zone)->name, "Drawn");
}

}  // namespace
}  // namespace pelora
