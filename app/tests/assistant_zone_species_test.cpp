/*
 * Checks how habitat lookups for a list of species become ranked records for a zone.
 * high_habitat_share_pct reduces one statistics object to the percentage lying above 75, or to
 * null when the numbers do not allow it. zone_habitat_summary pairs ids with outcomes by position,
 * joins each pair to the item stored under that id, and sorts the result. The expected values are
 * written out in full, so a change in rounding, ranking or null handling shows up here.
 */
#include <gtest/gtest.h>

#include "app/assistant/zone_species_summary.h"

namespace pelora {
namespace {

// One degree on each side, as an open ring: the first corner is not repeated at the end.
const std::vector<LonLat> kSquare = {{107, 10}, {108, 10}, {108, 11}, {107, 11}};

LookupOutcome stats(const char* json) { return LookupOutcome::of_data(Json::parse(json)); }

// A min of 80 or a max of 60 settles the share at 100 or 0 without a histogram; the first row even
// has text in its place. Otherwise a bin across 75 counts by the part above it: half of the 10 in
// 70 to 80 is 5, and with the 20 above that makes 25 of 40, or 62.5.
TEST(ZoneSpecies, HighHabitatShareAsATable) {
  struct Case {
    const char* stats;
    // Null where no share can be given: counts that are not one fewer than the edges, an edge that
    // is text, counts that add up to zero, or a min that is missing or a string.
    Json share;
  };
  const std::vector<Case> cases = {
      {R"({"min":80,"max":90,"histogram":"not read"})", 100.0},
      {R"({"min":10,"max":60})", 0.0},
      {R"({"min":50,"max":90,"histogram":{"edges":[50,70,80,90],"counts":[10,10,20]}})", 63.0},  // 62.5 up
      {R"({"min":50,"max":90,"histogram":{"edges":[50,70,80,90],"counts":[10,10]}})", nullptr},
      {R"({"min":50,"max":90,"histogram":{"edges":[50,70,80,90],"counts":[]}})", nullptr},
      {R"({"min":50,"max":90,"histogram":{"edges":[50,70,"x",90],"counts":[1,1,1]}})", nullptr},
      {R"({"min":50,"max":90,"histogram":{"edges":[50,70,80,90],"counts":[0,0,0]}})", nullptr},
      {R"({"min":"50","max":90})", nullptr},
      {R"({"max":90})", nullptr},
      // A bin that ends exactly at 75 adds nothing; one starting at 75 adds all of it.
      {R"({"min":0,"max":100,"histogram":{"edges":[0,75,100],"counts":[3,1]}})", 25.0},
  };
  for (const Case& c : cases) EXPECT_EQ(high_habitat_share_pct(Json::parse(c.stats)), c.share) << c.stats;
}

TEST(ZoneSpecies, RecordsFromStatisticsHotspotsAndTheCentreItem) {
  // ca_chich has no entry on purpose, so its record has to fall back on the id. ca_thu has no Thai
  // name, so its English one is expected although the language is Thai.
  const std::map<std::string, Json, std::less<>> items = {
      {"ca_thu", Json::parse(R"({"species_id":"ca_thu","name_en":"Spanish mackerel","name_vi":"Cá thu","verdict":"good",
           "can_fish_now":true,"available_in_region":true,"protected_by_active_closure":false,
           "nearest_hotspot":{"distance_km":12.3,"score":88,"class":"high","core":{"lat":10.123456,"lon":107.5},
                              "depth_m":-54,"sst_c":28.4,"resolved_date":"2026-04-20"}})")},
      {"muc_noi", Json::parse(R"({"name_th":"หมึกกล้วย","nearest_hotspot":{"score":95,"class":"high"}})")},
  };
  const auto records =
      zone_habitat_summary({"ca_thu", "muc_noi", "ca_chich"},
                           {stats(R"({"count":120,"mean":62.44,"max":91.06,"p75":70.06,"min":40,"date":"2026-04-20",
                 "histogram":{"edges":[40,75,100],"counts":[60,60]}})"),
                            stats(R"({"count":0})"), LookupOutcome::not_offered()},
                           items, kSquare, UiLanguage::th);
  ASSERT_EQ(records.size(), 3u);
  // Means and maxima round to one decimal (91.06 to 91.1) and the core to five. In the position,
  // 0.12346 of a degree times 60 gives 7.41 minutes. The core at 107.5, 10.12346 lies in kSquare,
  // hence inside_zone is true.
  EXPECT_EQ(records[0], Json::parse(R"({
      "species_id":"ca_thu","name":"Spanish mackerel","available_in_region":true,"verdict_at_centre":"good",
      "can_fish_now_at_centre":true,"protected_by_active_closure":false,
      "habitat_in_zone":{"mean":62.4,"max":91.1,"p75":70.1,"high_share_pct":50.0,"cells":120,"date":"2026-04-20"},
      "nearest_high_habitat":{"distance_km_from_centre":12.3,"inside_zone":true,"score":88,"class":"high",
          "core":{"lat":10.12346,"lon":107.5,"position_dm":"10°07.41'N 107°30.00'E"},"depth_m":-54,"sst_c":28.4,
          "date":"2026-04-20"}})"));
  // No habitat mapped: the hotspot's score minus 100 ranks it.
  EXPECT_EQ(records[1]["species_id"], "muc_noi");
  EXPECT_EQ(records[1]["name"], "หมึกกล้วย");
  EXPECT_EQ(
      records[1]["habitat_in_zone"],
      Json::parse(R"({"cells":0,"high_share_pct":0.0,"note":"no habitat mapped for this species inside the zone"})"));
  // Without a core there is no point to test against the zone, so the answer is null and not
  // false.
  EXPECT_EQ(records[1]["nearest_high_habitat"]["inside_zone"], nullptr);
  EXPECT_EQ(records[1]["nearest_high_habitat"]["core"], nullptr);
  EXPECT_EQ(records[1]["nearest_high_habitat"]["score"], 95);
  // Nothing known at all: named by its id, last.
  EXPECT_EQ(records[2]["name"], "ca_chich");
  // A lookup that was not offered leaves null here, while a count of 0 gives the object with the
  // note above.
  EXPECT_EQ(records[2]["habitat_in_zone"], nullptr);
  EXPECT_EQ(records[2]["nearest_high_habitat"], nullptr);
  EXPECT_EQ(records[2]["verdict_at_centre"], nullptr);
}

TEST(ZoneSpecies, OrderByMeanThenHotspotThenNothingAndTiesKeepTheListOrder) {
  const std::map<std::string, Json, std::less<>> items = {
      {"hot", Json::parse(R"({"nearest_hotspot":{"score":95}})")},
  };
  // By rank: the two means of 70, then 62.4, then the hotspot at 95 - 100 = -5. "none" and
  // "failed" have nothing to rank by and stay last in list order, so a failed lookup ranks as one
  // not offered.
  const auto records = zone_habitat_summary(
      {"none", "hot", "low", "tie_a", "tie_b", "failed"},
      {LookupOutcome::not_offered(), stats(R"({"count":0})"), stats(R"({"count":3,"mean":62.4})"),
       stats(R"({"count":3,"mean":70})"), stats(R"({"count":3,"mean":70})"), LookupOutcome::failed_with("x")},
      items, kSquare, UiLanguage::en);
  std::vector<std::string> order;
  for (const auto& record : records) order.push_back(record["species_id"]);
  EXPECT_EQ(order, (std::vector<std::string>{"tie_a", "tie_b", "low", "hot", "none", "failed"}));
}

// 3.0 is a JSON float and -2 is negative; both are read as 0 cells, even with a mean of 50 beside
// the first.
TEST(ZoneSpecies, ACountWithAFractionIsNoCount) {
  const auto records = zone_habitat_summary({"a", "b"}, {stats(R"({"count":3.0,"mean":50})"), stats(R"({"count":-2})")},
                                            {}, kSquare, UiLanguage::vi);
  EXPECT_EQ(records[0]["habitat_in_zone"]["cells"], 0);
  EXPECT_EQ(records[1]["habitat_in_zone"]["cells"], 0);
  // The shorter list ends the pairing.
  EXPECT_EQ(zone_habitat_summary({"a", "b"}, {LookupOutcome::not_offered()}, {}, kSquare, UiLanguage::vi).size(), 1u);
}

}  // namespace
}  // namespace pelora
