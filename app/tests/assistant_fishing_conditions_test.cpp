/*
 * Checks the fishing conditions tool in two layers. The fixture tests run it against a scripted
 * server to see which point, date and species ids it requests, and what it returns as output,
 * summary or error. The PointSummary tests call compact_point_summary directly with hand-made
 * answers, to show how missing, mistyped or overlong data is reduced. The vessel position, map
 * date and scripted replies must be in place before the run that uses them.
 */
#include <gtest/gtest.h>

#include "app/assistant/backend_services.h"
#include "app/assistant/fishing_conditions.h"
#include "app/tests/fishing_tools_fixture.h"

namespace pelora {
namespace {

class FishingConditions : public testing::FishingToolsTest {
 protected:
  ToolResult conditions(const Json& arguments, UiLanguage language = UiLanguage::en) {
    return run(run_fishing_conditions_tool, arguments, language);
  }
  // Call it only after a run that reached the server, because back() needs a recorded request.
  static std::string last_target() { return targets(backend_service::kPointSummary).back(); }
};

TEST_F(FishingConditions, WhichPointIsAskedFor) {
  EXPECT_EQ(conditions(Json::object()).error(),
            "No own-vessel AIS position yet. Set the own-vessel MMSI or start AIS input (UDP/NMEA) in AIS history.");
  // Without given coordinates or a vessel position there is no point to ask about, so the tool
  // fails before sending anything.
  EXPECT_TRUE(server_->requests().empty());
  set_own_vessel(10.5, 107.25);
  struct Case {
    Json arguments;
    std::string point;  // as sent
  };
  // Given coordinates count only when both are numbers; a lone lat or the text "108" falls back to
  // the vessel. A true use_own_position wins over a valid pair, but the text "yes" is not a
  // boolean and is ignored. Coordinates are sent with five decimals, so 108.123456 becomes
  // 108.12346.
  const std::vector<Case> cases = {
      {Json::object(), "lat=10.50000&lon=107.25000"},
      {{{"lat", 11}}, "lat=10.50000&lon=107.25000"},
      {{{"lat", 12}, {"lon", "108"}}, "lat=10.50000&lon=107.25000"},
      {{{"use_own_position", true}, {"lat", 12}, {"lon", 108}}, "lat=10.50000&lon=107.25000"},
      {{{"use_own_position", "yes"}, {"lat", 12}, {"lon", 108.123456}}, "lat=12.00000&lon=108.12346"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(conditions(c.arguments).ok()) << c.arguments;
    EXPECT_TRUE(last_target().starts_with("/api/pelora/species/point-summary?" + c.point + "&language=en&"))
        << c.arguments << " " << last_target();
  }
  // The count is taken first to show that out-of-range points, such as latitude 91 or longitude
  // -180.5, are refused without a request.
  const std::size_t sent = server_->count(backend_service::kPointSummary);
  EXPECT_EQ(conditions({{"lat", 91}, {"lon", 0}}).error(), "Invalid coordinates");
  EXPECT_EQ(conditions({{"lat", 10}, {"lon", -180.5}}, UiLanguage::th).error(), "พิกัดไม่ถูกต้อง");
  EXPECT_EQ(conditions({{"lat", 91}, {"lon", 0}}, UiLanguage::zh_tw).error(), "座標無效");
  EXPECT_EQ(server_->count(backend_service::kPointSummary), sent);
}

TEST_F(FishingConditions, SpeciesIdsAndDates) {
  map_.date = "2026-04-20";
  struct Case {
    Json arguments;
    std::string tail;  // what follows includeEnvironment=true
  };
  // Only neighbouring repeats of an id are merged, so ca_thu may appear again after muc_noi. Ids
  // with a blank or slash, empty ones and non-texts are dropped, and when none remain the
  // speciesIds parameter is missing altogether. Dates need two-digit months and must exist:
  // 2024-02-29 passes as a leap day, 2024-02-30 does not.
  std::vector<Case> cases = {
      {{{"lat", 10}, {"lon", 108}, {"species_ids", {"ca_thu", "ca_thu", "muc_noi", "ca_thu"}}},
       "&time=2026-04-20&speciesIds=ca_thu%2Cmuc_noi%2Cca_thu"},
      {{{"lat", 10}, {"lon", 108}, {"species_ids", {"a b", "", 3, "x/y"}}}, "&time=2026-04-20"},
      {{{"lat", 10}, {"lon", 108}, {"species_ids", "ca_thu"}}, "&time=2026-04-20"},
      // A bad date is dropped, not replaced by the map's.
      {{{"lat", 10}, {"lon", 108}, {"date", "2024-02-30"}}, ""},
      {{{"lat", 10}, {"lon", 108}, {"date", "2026-4-20"}}, ""},
      {{{"lat", 10}, {"lon", 108}, {"date", "2024-02-29"}}, "&time=2024-02-29"},
  };
  for (const Case& c : cases) {
    const auto result = conditions(c.arguments);
    ASSERT_TRUE(result.ok()) << c.arguments << result.error();
    const std::string target = last_target();
    // 23 is the length of "includeEnvironment=true", so the rest is exactly what follows it, or
    // empty when nothing does.
    EXPECT_EQ(target.substr(target.find("includeEnvironment=true") + 23), c.tail) << c.arguments;
    const bool dated = c.tail.starts_with("&time=");
    // The output names a requested date only when one was really sent.
    EXPECT_EQ(result->output["requested_date"].is_string(), dated) << c.arguments;
  }

  // At most 16 ids go out; the model is told how many were not looked up.
  Json many = Json::array();
  // Ids run from id_0 to id_19. The first 16 end at id_15, which leaves 4 for the note.
  for (int i = 0; i < 20; ++i) many.push_back("id_" + std::to_string(i));
  const auto capped = conditions({{"lat", 10}, {"lon", 108}, {"species_ids", many}});
  ASSERT_TRUE(capped.ok());
  EXPECT_TRUE(last_target().ends_with("%2Cid_15"));
  EXPECT_EQ(capped->output["left_out"], Json::array({"4 more species ids not looked up (at most 16 per call)"}));
}

TEST_F(FishingConditions, TheStandInsSummaryReducedForTheModel) {
  const auto result = conditions({{"lat", 10.6}, {"lon", 108.5}, {"date", "2026-04-20"}});
  ASSERT_TRUE(result.ok()) << result.error();
  const Json& out = result->output;
  // The position text gives degrees and decimal minutes: 0.6 of a degree is 36 minutes, so 10.6
  // reads 10°36.00'N.
  EXPECT_EQ(out["point"], Json::parse(R"({"lat":10.6,"lon":108.5,"position_dm":"10°36.00'N 108°30.00'E"})"));
  EXPECT_EQ(out["species"].size(), 9u);
  EXPECT_EQ(out["active_closures"].size(), 1u);  // the point lies inside the Binh Thuan season
  EXPECT_EQ(out["active_closures"][0]["until"], "2026-06-30");
  EXPECT_TRUE(out["closure_warning"].get<std::string>().starts_with("This point lies inside"));
  std::vector<std::string> layers;
  for (const auto& item : out["environment"]) layers.push_back(item["layer"]);
  EXPECT_EQ(layers, (std::vector<std::string>{"ocean-temp-depth", "ocean-salinity", "ocean-chlorophyll",
                                              "ocean-currents", "ocean-depth"}));  // the failed wave item is left out
  EXPECT_EQ(result->summary, out["headline"]);
  // The member is absent when nothing was cut, rather than null or an empty list.
  EXPECT_FALSE(out.contains("left_out"));
}

TEST(PointSummary, MembersAreCopiedOrNull) {
  // The sample mixes usable entries with an empty name, a number and a text where objects belong,
  // and a success flag given as text, so that each kind of bad input is met once.
  const Json answer = Json::parse(R"({
      "summary":{"headline_en":"Good squid night","headline_vi":"Đêm mực tốt","closure_warning_th":"ระวัง"},
      "closures":{"active":[{"id":"c1","name_en":"Area 1","window_end":"2026-06-30","exempt_gears_en":"Handlines",
                             "exempt_gears_th":"เบ็ดมือ","precision":"approximate"}, 7]},
      "species":[
        {"species_id":"muc_noi","name_th":"","name_en":"Squid","name_vi":"Mực",
         "habitat":{"matched":false,"distance_km":3,"resolved_date":"2026-04-20"},
         "probability":{"matched":true,"label":"high","level":"high","distance_km":0,"score_mean":80,"extra":1}},
        {"species_id":"ca_thu","name_vi":"Cá thu","habitat":null,"probability":null,
         "nearest_hotspot":{"score":90}},
        "not an object"],
      "environment":{"items":[{"layer_id":"ocean-wave","success":true,"value":null},
                              {"layer_id":"ocean-depth","success":true,"value":-54,"unit":"m"},
                              {"layer_id":"ocean-salinity","success":"true","value":33}]}})");
  const Json out = compact_point_summary(answer, 10, 108, std::nullopt, UiLanguage::th);
  // No Thai headline: the English one; the Thai closure warning has no fallback of its own.
  EXPECT_EQ(out["headline"], "Good squid night");
  EXPECT_EQ(out["closure_warning"], "ระวัง");
  EXPECT_EQ(out["recommended_species_ids"], nullptr);
  EXPECT_EQ(out["requested_date"], nullptr);
  // The closure has no Thai name, so the English one is used. Exempt gears come from the English
  // member even though a Thai text is present.
  EXPECT_EQ(out["active_closures"][0], Json::parse(R"({"id":"c1","name":"Area 1","until":"2026-06-30",
      "protected_species_ids":null,"exempt_gears":"Handlines","precision":"approximate","legal_source_url":null})"));
  // An entry that is not an object keeps its place in the list as a record of nulls.
  EXPECT_EQ(out["active_closures"][1]["id"], nullptr);
  // The empty Thai name counts as missing, so English is next. The unmatched habitat still
  // supplies data_date but is not offered as best_habitat_nearby. From the matched probability
  // only the four listed members are carried over, and a distance of 0 stays 0 instead of turning
  // null.
  EXPECT_EQ(out["species"][0], Json::parse(R"({"species_id":"muc_noi","name":"Squid","can_fish_now":null,
      "verdict":null,"available_in_region":null,"protected_by_active_closure":null,"confidence_pct":null,
      "data_date":"2026-04-20","best_habitat_nearby":null,
      "probability_zone":{"label":"high","level":"high","distance_km":0,"score_mean":80},"nearest_hotspot":null})"));
  EXPECT_EQ(out["species"][1]["name"], "Cá thu");  // neither Thai nor English: the Vietnamese name
  EXPECT_EQ(out["species"][1]["data_date"], nullptr);
  // A partial hotspot is copied with the members it has; absent ones are not filled in with null.
  EXPECT_EQ(out["species"][1]["nearest_hotspot"], Json::parse(R"({"score":90})"));
  EXPECT_EQ(out["species"][2]["species_id"], nullptr);
  // An item needs both a success of boolean true and a value. The wave item has a null value and
  // the salinity item has the text "true", so only depth remains.
  EXPECT_EQ(out["environment"], Json::parse(R"([{"layer":"ocean-depth","value":-54,"unit":"m","date":null}])"));

  // Whatever the answer's shape, a record comes out.
  const Json odd = compact_point_summary(Json::array({1}), 10, 108, "2026-04-20", UiLanguage::en);
  // A list in place of the answer object gives an empty species list, while the requested date
  // survives because it comes from the argument.
  EXPECT_EQ(odd["species"], Json::array());
  EXPECT_EQ(odd["headline"], nullptr);
  EXPECT_EQ(odd["requested_date"], "2026-04-20");
}

TEST(PointSummary, LongListsAreCutWithANote) {
  Json answer = {{"species", Json::array()}};
  // 45 species against a limit of 30 leave 15 for the note.
  for (int i = 0; i < 45; ++i) answer["species"].push_back({{"species_id", "s" + std::to_string(i)}});
  const Json out = compact_point_summary(answer, 10, 108, std::nullopt, UiLanguage::en);
  EXPECT_EQ(out["species"].size(), kMaxSummarySpecies);
  EXPECT_EQ(out["left_out"], Json::array({"15 more species left out (at most 30 are listed)"}));
}

TEST_F(FishingConditions, SummaryFallsBackToTheFixedTextOfTheLanguage) {
  // The server wraps the summary in "result", whereas the PointSummary tests pass the inner object
  // directly. The entry answers three times, once for each language below.
  server_->script(Json::parse(R"([{"path":"/api/pelora/species/point-summary","status":200,"times":3,
      "json":{"result":{"summary":{"headline_en":"Good squid night"},"species":[]}}}])"));
  const Json at = {{"lat", 10}, {"lon", 108}};
  // Thai and Vietnamese show their own fixed sentence when their headline is missing, although an
  // English one exists; Chinese takes the English headline.
  EXPECT_EQ(conditions(at, UiLanguage::th)->summary, "ตรวจสภาพ ณ จุดนี้แล้ว");
  EXPECT_EQ(conditions(at, UiLanguage::zh_cn)->summary, "Good squid night");
  EXPECT_EQ(conditions(at, UiLanguage::vi)->summary, "Đã tra cứu điều kiện tại điểm");

  server_->script(Json::parse(R"([{"path":"/api/pelora/species/point-summary","status":500}])"));
  EXPECT_EQ(conditions(at, UiLanguage::vi).error(), "Pelora API 500");
}

}  // namespace
}  // namespace pelora
