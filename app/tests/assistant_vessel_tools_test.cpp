/*
 * Checks the time helpers and the two vessel tools, own position and nearby vessels, by their JSON
 * output and their summary in the user's language. The time tests pass a fixed clock, so their
 * results are exact. The tool tests store AIS reports dated back from the present, run a tool on
 * that store and compare what it lists. Most of them first place the own vessel at kLat, kLon,
 * because a search without both coordinates is centred on it and is refused if it has no position.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "app/assistant/vessel_tools.h"
#include "app/tests/tool_stores.h"
#include "core/base/number_text.h"
#include "core/geo/sea_geometry.h"
#include "core/store/own_mmsi.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kOwn = 574000001;
constexpr double kLat = 10.0;
constexpr double kLon = 107.0;

// Degrees of latitude for `nm` nautical miles due north, close enough to place targets
// well inside or outside a radius.
double north(double nm) { return kLat + nm / 60.04; }

// Takes the time of day in nanoseconds so that the tables below can go as fine as 7 ns.
SystemTime utc(std::chrono::sys_days day, std::chrono::nanoseconds time_of_day) {
  return SystemTime{day + time_of_day};
}

// Now is 07:45:30.9, so a position at 07:00 is 45 min 30.9 s old; whole seconds count, which gives
// 45.5. The same instant written with +07:00 gives the same age. A position in the future has a
// negative age: 08:00 is 14 min 29.1 s ahead and reads -14.5. Text without a zone or without a
// date has no age.
TEST(VesselTimes, AgeInMinutesFromThePositionTime) {
  using std::chrono::sys_days;
  const SystemTime now = utc(sys_days{std::chrono::year{2026} / 3 / 5}, 7h + 45min + 30s + 900ms);
  const struct {
    const char* position_at;
    std::optional<double> age;
  } cases[] = {
      {"2026-03-05T07:00:00.000Z", 45.5},  {"2026-03-05T14:00:00+07:00", 45.5},
      {"2026-03-05T07:45:00.500Z", 0.5},                                           // 30.4 s count as 30
      {"2026-03-05T08:00:00.000Z", -14.5}, {"2026-03-05T07:00:00", std::nullopt},  // no time zone
      {"yesterday", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(position_age_minutes(c.position_at, now), c.age) << c.position_at;
}

// The fraction is written with no digits, three, six or nine, the fewest of these that lose
// nothing: 250 ms ends in .250, 250 µs in .000250 and 7 ns in .000000007. The last row goes back
// 10080 minutes, seven days, across the end of February.
TEST(VesselTimes, CutoffCarriesTheFractionalDigitsTheTimeNeeds) {
  using std::chrono::sys_days;
  const auto day = sys_days{std::chrono::year{2026} / 3 / 5};
  const struct {
    std::chrono::nanoseconds time_of_day;
    double minutes;
    const char* cutoff;
  } cases[] = {
      {8h, 120, "2026-03-05T06:00:00Z"},
      {8h + 250ms, 1, "2026-03-05T07:59:00.250Z"},
      {8h + 250us, 1, "2026-03-05T07:59:00.000250Z"},
      {8h + 7ns, 1, "2026-03-05T07:59:00.000000007Z"},
      {8h, 1.505, "2026-03-05T07:58:30Z"},  // 90.3 s are cut to 90
      {1h, 10080, "2026-02-26T01:00:00Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(live_cutoff_text(utc(day, c.time_of_day), c.minutes), c.cutoff);
}

// The base class supplies the stores, report and context. The speed of 8.5 and the course of 45
// that the tests expect come from report, as no test here passes them.
class VesselTools : public testing::ToolStoresTest {
 protected:
  // The own vessel is an ordinary report under the MMSI stored as the own one. The MMSI is stored
  // before the report arrives.
  void own_at(double lat, double lon, SystemTime at) {
    ASSERT_TRUE(store_own_mmsi(assistant_->ais, kOwn));
    report(kOwn, at, lat, lon, "MY BOAT");
  }
  // On a failed call it records the error and returns JSON null; last_summary_ then still holds
  // the text of the call before.
  Json nearby(const Json& arguments, UiLanguage language = UiLanguage::en) {
    auto result = list_nearby_vessels(context(language), arguments);
    EXPECT_TRUE(result) << (result ? "" : result.error());
    if (!result) return nullptr;
    last_summary_ = result->summary;
    return result->output;
  }
  // Keeps the order of the output, since that order is part of what the tests compare.
  static std::vector<std::uint32_t> mmsis(const Json& output) {
    std::vector<std::uint32_t> out;
    for (const Json& vessel : output["vessels"]) out.push_back(vessel["mmsi"]);
    return out;
  }
  std::string last_summary_;
};

// Without a position the tool fails with a sentence that tells the user how to get one. With an
// old position it succeeds and marks it as stale.
TEST_F(VesselTools, OwnPositionOrTheWayToGetOne) {
  auto none = get_own_vessel_position(context(UiLanguage::vi), Json::object());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(),
            "Chưa có vị trí AIS của tàu mình. Gán MMSI tàu mình hoặc bật nhận AIS (UDP/NMEA) trong mục Lịch sử AIS.");
  EXPECT_EQ(get_own_vessel_position(context(UiLanguage::zh_cn), Json::object()).error(),
            "还没有本船的 AIS 位置。请在 AIS 历史中设置本船 MMSI 或开启 AIS 接收（UDP/NMEA）。");

  // The age counts whole seconds, so the short time between this report and the tool's run does
  // not move it off 45.0.
  own_at(10.5, 107.25, system_now() - 45min);
  auto own = get_own_vessel_position(context(UiLanguage::en), {{"ignored", true}});
  ASSERT_TRUE(own) << own.error();
  const Json& out = own->output;
  EXPECT_EQ(out["mmsi"], kOwn);
  EXPECT_EQ(out["name"], "MY BOAT");
  EXPECT_EQ(out["position_dm"], "10°30.00'N 107°15.00'E");
  EXPECT_EQ(out["sog_kn"], 8.5);
  EXPECT_EQ(out["cog_deg"], 45.0);
  // What the report does not carry stays in the output as null.
  EXPECT_EQ(out["heading_deg"], nullptr);
  EXPECT_EQ(out["nav_status"], nullptr);
  EXPECT_EQ(out["age_minutes"], 45.0);
  EXPECT_EQ(out["stale"], true);
  EXPECT_EQ(to_json_text(out).substr(0, 16), R"({"age_minutes":4)") << "keys ascending";
  EXPECT_EQ(own->summary, "Own vessel at 10°30.00'N 107°15.00'E");
  EXPECT_EQ(get_own_vessel_position(context(UiLanguage::zh_tw), Json::object())->summary,
            "本船位於 10°30.00'N 107°15.00'E");
  EXPECT_EQ(get_own_vessel_position(context(UiLanguage::th), Json::object())->summary,
            "เรือของเราอยู่ที่ 10°30.00'N 107°15.00'E");
}

// The limits seen here: the radius is 20 nm by default and is held between 0.5 and 200. An age of
// 0 is raised enough to keep reports 20 s old but not one of 3 minutes, and a huge age is cut to
// let in 6 days but not 8.
TEST_F(VesselTools, RadiusAndAgeAreClamped) {
  const SystemTime now = system_now();
  own_at(kLat, kLon, now - 10s);
  // Targets 101 to 104 are fresh and differ in distance; 105 to 107 are close and differ in age.
  // Each limit thus has a target on either side of it.
  report(101, now - 20s, north(0.3), kLon);
  report(102, now - 20s, north(10), kLon);
  report(103, now - 20s, north(150), kLon);
  report(104, now - 20s, north(250), kLon);
  report(105, now - 3min, north(1), kLon);
  report(106, now - std::chrono::hours(24 * 6), north(2), kLon);
  report(107, now - std::chrono::hours(24 * 8), north(3), kLon);

  // A number written as text is not converted: "5" gives the default of 20 nm, not 5. The lists
  // are ordered by distance, so the old report 106 at 2 nm stands before 102 at 10 nm.
  const struct {
    Json arguments;
    double radius;
    std::vector<std::uint32_t> listed;
  } cases[] = {
      {Json::object(), 20, {101, 105, 102}},
      {{{"radius_nm", 0.1}}, 0.5, {101}},
      {{{"radius_nm", 1000}}, 200, {101, 105, 102, 103}},
      {{{"radius_nm", "5"}}, 20, {101, 105, 102}},
      {{{"max_age_minutes", 0}}, 20, {101, 102}},
      {{{"max_age_minutes", 100000}}, 20, {101, 105, 106, 102}},
      {{{"max_age_minutes", "100000"}}, 20, {101, 105, 102}},
  };
  for (const auto& c : cases) {
    const Json out = nearby(c.arguments);
    // The output names the radius that was used, not the one asked for, so the model can tell that
    // it was changed.
    EXPECT_EQ(out["radius_nm"], c.radius) << c.arguments;
    EXPECT_EQ(mmsis(out), c.listed) << c.arguments;
    EXPECT_EQ(out["count"], c.listed.size());
  }
  // A radius inside the limits is kept and printed unrounded. 101, 105 and 102 lie within it.
  EXPECT_EQ(nearby({{"radius_nm", 12.25}}, UiLanguage::en)["count"], 3);
  EXPECT_EQ(last_summary_, "3 vessels within 12.25 nm");
  const struct {
    UiLanguage language;
    const char* summary;
  } summaries[] = {
      {UiLanguage::vi, "1 tàu trong 0.5 hl"},
      {UiLanguage::th, "พบเรือ 1 ลำในระยะ 0.5 ไมล์ทะเล"},
      {UiLanguage::zh_cn, "0.5 海里 内有 1 艘船"},
      {UiLanguage::zh_tw, "0.5 海里 內有 1 艘船"},
  };
  for (const auto& s : summaries) {
    // A radius of 0 is raised to 0.5 nm, which reaches only 101 at 0.3 nm.
    nearby({{"radius_nm", 0}}, s.language);
    EXPECT_EQ(last_summary_, s.summary);
  }
}

// One coordinate alone is treated as none. Before the own vessel has a position that is an error;
// afterwards the search moves to the own vessel.
TEST_F(VesselTools, CentreIsTheOwnVesselUnlessBothCoordinatesAreGiven) {
  const SystemTime now = system_now();
  report(201, now - 20s, 11.0, 108.0);
  auto refused = list_nearby_vessels(context(), {{"lat", 11.0}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "no own-vessel position; pass lat/lon");

  Json given = nearby({{"lat", 11.0}, {"lon", 108.0}});
  EXPECT_EQ(given["center"], Json({{"lat", 11.0}, {"lon", 108.0}}));
  EXPECT_EQ(mmsis(given), std::vector<std::uint32_t>{201});
  EXPECT_EQ(given["vessels"][0]["distance_nm"], 0.0);

  own_at(kLat, kLon, now - 10s);
  Json only_lat = nearby({{"lat", 11.0}});
  EXPECT_EQ(only_lat["center"], Json({{"lat", kLat}, {"lon", kLon}}));
  // The centre is now 10, 107, and vessel 201 lies about 84 nm away, outside the default 20.
  EXPECT_EQ(only_lat["count"], 0);
}

TEST_F(VesselTools, DistanceOrderTiesEdgeAndCut) {
  const SystemTime now = system_now();
  own_at(kLat, kLon, now - 10s);
  // Due east and due west at the same distance (offsets exact in binary): the newer
  // report comes first.
  report(301, now - 40s, kLat, kLon - 0.0625);
  report(302, now - 30s, kLat, kLon + 0.0625);
  // A target exactly at the radius is in.
  report(303, now - 20s, north(4), kLon);
  // Measured rather than written as 4, because north is approximate and the edge has to match to
  // the last bit.
  const double edge = great_circle_nm(kLat, kLon, north(4), kLon);
  Json out = nearby({{"radius_nm", edge}});
  // 0.0625 degrees of longitude are about 3.7 nm here, so both come before 303 at 4 nm. Of the
  // two, 302 is 30 s old and 301 is 40 s old.
  EXPECT_EQ(mmsis(out), (std::vector<std::uint32_t>{302, 301, 303}));
  EXPECT_EQ(out["vessels"][2]["distance_nm"], round_half_away(edge, 2));
  // The next smaller double already shuts out 303, so the comparison includes the edge with no
  // tolerance.
  EXPECT_EQ(nearby({{"radius_nm", std::nextafter(edge, 0.0)}})["count"], 2);

  // 45 targets in range: the 30 nearest.
  for (std::uint32_t i = 0; i < 45; ++i) report(400 + i, now - 5s, north(5 + 0.1 * i), kLon);
  out = nearby({{"radius_nm", 20}});
  EXPECT_EQ(out["count"], 30);
  // The three targets from above are nearer than 5 nm and take the first places, so 27 of the new
  // ones fit: 400 to 426.
  EXPECT_EQ(out["vessels"][29]["mmsi"], 400 + 26);
}

// A bearing of 359.6 rounds to 360 and is not turned into 0, and the name still has to be north.
TEST_F(VesselTools, EntryMembersAndBearingJustWestOfNorth) {
  const SystemTime now = system_now();
  own_at(kLat, kLon, now - 10s);
  // Find the longitude at which the bearing is 359.6 degrees.
  const double lat = north(5);
  // Starts a little west of north and steps further west, which lowers the bearing until it first
  // reaches 359.6 or less. The steps are small enough to stop above 359.5; below that the rounded
  // value would be 359, so the ASSERT guards the test's own premise.
  double lon = kLon - 0.0001;
  while (initial_bearing_deg(kLat, kLon, lat, lon) > 359.6) lon -= 0.000001;
  const double bearing = initial_bearing_deg(kLat, kLon, lat, lon);
  ASSERT_GT(bearing, 359.5);
  report(501, now - 20s, lat, lon, "SEA STAR");
  const Json entry = nearby(Json::object(), UiLanguage::vi)["vessels"][0];
  EXPECT_EQ(entry["bearing_deg"], 360);
  EXPECT_EQ(entry["bearing_name"], "Bắc");
  EXPECT_EQ(entry["name"], "SEA STAR");
  EXPECT_EQ(entry["ship_class"], "class_a");
  EXPECT_EQ(entry["sog_kn"], 8.5);
  EXPECT_EQ(entry["cog_deg"], 45.0);
  EXPECT_TRUE(entry["position_at"].get<std::string>().ends_with("Z"));
  EXPECT_EQ(to_json_text(entry).substr(0, 18), R"({"bearing_deg":360)");
}

// Either mark is enough to leave a vessel out: the own MMSI without the flag, or the flag under
// another MMSI.
TEST_F(VesselTools, TheOwnVesselIsNeverANeighbour) {
  const SystemTime now = system_now();
  own_at(kLat, kLon, now - 10s);
  // Received as an ordinary target: no own flag, only the own MMSI.
  {
    // The block releases the lock before the store is used again by the calls that follow.
    auto db = lock_ais_store(assistant_->ais);
    ASSERT_TRUE(db);
    ASSERT_TRUE((*db)->exec("UPDATE ais_targets SET is_own = 0"));
  }
  // And a second vessel that carries the own flag (the GPS merge) under another MMSI.
  TargetUpdate flagged;
  flagged.mmsi = 602;
  flagged.seen_at = now - 20s;
  flagged.lat = north(1);
  flagged.lon = kLon;
  flagged.is_own = true;
  ASSERT_TRUE(upsert_target(assistant_->ais, flagged));
  report(603, now - 20s, north(2), kLon);
  // 602 at 1 nm would come first if the flag were ignored; 603 at 2 nm is the one true neighbour.
  EXPECT_EQ(mmsis(nearby(Json::object())), std::vector<std::uint32_t>{603});
}

}  // namespace
}  // namespace pelora
