#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/account/session.h"
#include "app/assistant/backend_services.h"
#include "app/assistant/turn_engine.h"
#include "app/assistant/zone_conditions.h"
#include "app/tests/fishing_tools_fixture.h"

namespace pelora {
namespace {

using std::chrono::steady_clock;

// Off Binh Thuan, partly inside the stand-in's seasonal closure there.
const std::vector<LonLat> kZoneRing = {{108.3, 10.3}, {108.8, 10.3}, {108.8, 10.7}, {108.3, 10.7}};

// The attached zone stays until the next attach, so a call with empty arguments uses the one
// attached last.
class ZoneConditions : public testing::FishingToolsTest {
 protected:
  // Replaces the whole zone and gives it the same ring each time, so the bounding box and the
  // centre agree across the tests. An id of nullopt stands for a zone that is not saved.
  void attach(std::optional<std::string> id, std::optional<std::string> name, bool drawn = false) {
    map_.zone = ZoneContext{std::move(id), std::move(name), kZoneRing, drawn};
  }
  ToolResult zone(const Json& arguments, UiLanguage language = UiLanguage::en) {
    return run(run_zone_conditions_tool, arguments, language);
  }
  // Takes the rules as JSON text; a slip in that text throws in parse before anything is sent.
  static void script(const char* rules) { server_->script(Json::parse(rules)); }
};

TEST(ZoneConditionsParts, ReachUnitsAndCoordinatePairs) {
  // Three points about 1 km apart: the farthest one plus 30 km.
  const std::vector<LonLat> tiny = {{108, 10}, {108.009, 10}, {108, 10.009}};
  // The reach is measured from the reference point, so the two calls belong together.
  const LatLon ref = zone_reference_point(tiny);
  const double reach = zone_reach_km(tiny, ref.lat, ref.lon);
  // No corner is much more than 1 km from the reference point, so the sum lies between 30 and 31.5
  // whichever point inside is chosen.
  EXPECT_GT(reach, 30.0);
  EXPECT_LT(reach, 31.5);
  const std::vector<LonLat> wide = {{104, 10}, {110, 10}, {110, 10.5}, {104, 10.5}};  // about 650 km
  const LatLon wide_ref = zone_reference_point(wide);
  // Of two corners 650 km apart, one is at least 325 km from any point. With the 30 km added that
  // passes 355, so the result is exactly the upper limit.
  EXPECT_EQ(zone_reach_km(wide, wide_ref.lat, wide_ref.lon), 300.0);

  struct Case {
    Json unit;
    const char* layer;
    Json written;
  };
  // Marks the rows in which no unit is given at all; they are passed as a null pointer. That is a
  // different case from an empty unit.
  const Json missing = "<missing>";
  // Known spellings are unified, and an unknown one such as K is kept as it is. An empty text is
  // also kept, while a missing unit or one that is not text falls back to the layer's own: mg/m³
  // for chlorophyll. A layer without such a default gives null.
  for (const Case& c : std::vector<Case>{{"degrees_C", "ocean-temp-depth", "°C"},
                                         {"Celsius", "x", "°C"},
                                         {"degree_C", "x", "°C"},
                                         {"K", "ocean-temp-depth", "K"},
                                         {"psu", "ocean-salinity", "PSU"},
                                         {"1e-3", "ocean-salinity", "PSU"},
                                         {"m s-1", "x", "m/s"},
                                         {"", "ocean-chlorophyll", ""},
                                         {missing, "ocean-chlorophyll", "mg/m³"},
                                         {3, "ocean-chlorophyll", "mg/m³"},
                                         {missing, "ocean-depth", nullptr}}) {
    EXPECT_EQ(normalized_unit(c.unit == missing ? nullptr : &c.unit, c.layer), c.written) << c.unit << c.layer;
  }

  // A third number such as a height is dropped. Entries that are too short, hold text or are not
  // arrays are left out without spoiling the rest.
  EXPECT_EQ(collect_coordinate_pairs(Json::parse(R"([[1,2],[3,4,5],[6],["7",8],"x",[9,10.5]])")),
            (std::vector<LonLat>{{1, 2}, {3, 4}, {9, 10.5}}));
}

// Goes through the ways to name a zone: a blank id with nothing attached, an invalid id, an id the
// server refuses or answers badly, a saved zone, an attached one and a drawn one.
TEST_F(ZoneConditions, WhichZoneIsMeant) {
  // An id of blanks counts as no id, so the answer is about selecting a zone and not about a bad
  // id.
  EXPECT_EQ(zone({{"zone_id", " \t "}}).error(),
            "No zone is selected. Draw a zone on the map, pick one in the fishing-zone panel, or name a saved zone.");
  EXPECT_EQ(zone({{"zone_id", "zone 12"}}).error(), "Invalid zone id.");
  EXPECT_EQ(zone({{"zone_id", "zone 12"}}, UiLanguage::th).error(), "รหัสเขตไม่ถูกต้อง");
  // The id is checked before it becomes part of a request path, so neither refusal reached the
  // server.
  EXPECT_TRUE(server_->requests().empty());

  script(R"([
      {"path":"/api/v1/fishing-zones/z404","status":404,"json":{"errorCode":"zone_not_found","message":"Zone not found."}},
      {"path":"/api/v1/fishing-zones/bare","status":200,"json":{"id":"bare"}},
      {"path":"/api/v1/fishing-zones/flat","status":200,"json":{"result":{"id":"flat","polygonGeoJson":{"type":"Point"}}}}])");
  EXPECT_EQ(zone({{"zone_id", "z404"}}).error(), "This zone was not found (it may have been removed).");
  // The answer has an id but lacks the result member around it, so it is not read as a zone.
  EXPECT_EQ(zone({{"zone_id", "bare"}}).error(), "unexpected zone answer");
  EXPECT_EQ(zone({{"zone_id", "flat"}}).error(), "the saved zone has no polygon");

  // A saved zone whose outline is the JSON text of a Feature with a MultiPolygon.
  const Json multi = Json::parse(R"({"type":"Feature","geometry":{"type":"MultiPolygon","coordinates":[
      [[[108.3,10.3],[108.8,10.3],[108.8,10.7],[108.3,10.7],[108.3,10.3]]],
      [[[100,5],[101,5],[101,6]]]]}})");
  server_->script(Json::array(
      {{{"path", "/api/v1/fishing-zones/z7"},
        {"status", 200},
        {"json", {{"result", {{"id", "z7"}, {"name", "Bãi A"}, {"polygonGeoJson", to_json_text(multi)}}}}}}}));
  // Blanks around the id are trimmed, whereas one inside it, as in "zone 12" above, makes it
  // invalid.
  const auto saved = zone({{"zone_id", " z7 "}});
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved->output["zone"]["id"], "z7");
  EXPECT_EQ(saved->output["zone"]["saved"], true);
  // The first polygon is used, although the second one is larger. Its ring has five points, of
  // which the last repeats the first and is not counted.
  EXPECT_EQ(saved->output["zone"]["vertices"], 4);
  EXPECT_EQ(saved->output["zone"]["bbox"], Json::parse("[108.3,10.3,108.8,10.7]"));
  // One request for the outline, although several branches work with it.
  EXPECT_EQ(server_->count("/api/v1/fishing-zones/z7"), 1u);

  // The attached saved zone named by its id is not fetched again; a drawn one has no id.
  attach("z8", "Bãi B");
  ASSERT_TRUE(zone({{"zone_id", "z8"}}).ok());
  EXPECT_EQ(server_->count("/api/v1/fishing-zones/z8"), 0u);
  attach(std::nullopt, std::nullopt, true);
  const auto drawn = zone(Json::object());
  ASSERT_TRUE(drawn.ok());
  EXPECT_EQ(drawn->output["zone"]["id"], nullptr);
  EXPECT_EQ(drawn->output["zone"]["saved"], false);
  // A zone without a name is called by a phrase in the user's language.
  EXPECT_TRUE(drawn->summary.starts_with("Read the data of zone \"selected zone\" ("));
  EXPECT_TRUE(drawn->summary.ends_with(" km²)"));
  EXPECT_TRUE(zone(Json::object(), UiLanguage::zh_cn)->summary.starts_with("已读取渔区「所选渔区」的数据（"));
}

// Data the server does not offer, layers that failed and an empty statistic are all met in one
// call, next to layers and species that did arrive.
TEST_F(ZoneConditions, EveryGapLeavesASentenceAndTheRestStands) {
  attach(std::nullopt, "Bãi Cạn");
  // Ten characters over the 120 that are kept, so the sentence ends in an ellipsis.
  const std::string long_message(130, 'm');
  // The backend's own 404s: data it does not offer.
  script(R"([
      {"pathPrefix":"/api/ocean/fish-habitat-","status":404,"times":null,
       "json":{"errorCode":"not_found","message":"No such endpoint."}},
      {"path":"/api/ocean/ocean-currents/stats","status":200,"json":{"count":0}},
      {"path":"/api/pelora/closures","status":404,"json":{"errorCode":"not_found","message":"No such endpoint."}}])");
  // Five layer rows: two good ones, then three failures. ocean-wave gives no message, the next has
  // no id and a message that is not text, so it reads ": no data", and the last gets the long
  // message below.
  Json summary = Json::parse(R"({"result":{"layerSummaries":[
           {"layerId":"ocean-temp-depth","success":true,"unit":"degrees_C","detectedDate":"2026-04-20",
            "stats":{"min":27.123,"mean":28.006,"p50":28.1,"max":29.999}},
           {"layerId":"ocean-chlorophyll","success":true,"stats":{"min":0.1}},
           {"layerId":"ocean-wave","success":false},
           {"success":false,"message":7},
           {"layerId":"ocean-salinity","success":false}]}})");
  summary["result"]["layerSummaries"][4]["message"] = long_message;
  server_->script(
      Json::array({{{"path", backend_service::kZoneSummary}, {"method", "POST"}, {"status", 200}, {"json", summary}},
                   {{"path", backend_service::kPointSummary}, {"status", 200}, {"json", Json::parse(R"({"result":{
           "species":[{"species_id":"ca_thu","name_en":"Spanish mackerel","verdict":"good"}],
           "closures":{"active":[{"id":"a1","name_en":"Area 1"}],"upcoming":[{"id":"u1"},{"id":"u2"}]}}})")}}}));

  const auto result = zone({{"date", "2026-04-20"}});
  ASSERT_TRUE(result.ok()) << result.error();
  const Json& out = result->output;
  // The sentences stand in a fixed order by branch, although the branches run side by side. A 404
  // with not_found from habitats or closures, like a count of 0 for the currents, reads as "not
  // available" and not as "failed".
  EXPECT_EQ(out["data_gap"],
            Json::array({"habitat statistics inside the zone are not available on this Pelora data server; species "
                         "values come from the zone centre",
                         "ocean-wave: no data", ": no data", "ocean-salinity: " + std::string(120, 'm') + "…",
                         "current speed statistics are not available for this zone on this Pelora data server",
                         "closure list not available on this Pelora data server; only closures at the zone centre "
                         "are checked"}));
  ASSERT_EQ(out["species"].size(), 9u);  // the default list
  // The species stay in the list without habitat data; null says that nothing is known, which is
  // not the same as zero cells.
  for (const auto& record : out["species"]) EXPECT_EQ(record["habitat_in_zone"], nullptr);
  EXPECT_EQ(out["species"][2]["name"], "Spanish mackerel");  // ca_thu, third in the list, no habitat to reorder
  EXPECT_EQ(out["species"][2]["verdict_at_centre"], "good");
  // Values are rounded to two places, so 28.006 becomes 28.01 and 29.999 becomes 30.0, and p50 is
  // reported as the median. Chlorophyll came without a unit and gets its layer's default; the
  // figures it lacks are null.
  EXPECT_EQ(out["environment"], Json::parse(R"([
      {"layer":"ocean-temp-depth","unit":"°C","min":27.12,"mean":28.01,"median":28.1,"max":30.0,"date":"2026-04-20"},
      {"layer":"ocean-chlorophyll","unit":"mg/m³","min":0.1,"mean":null,"median":null,"max":null,"date":null}])"));
  // The closure list was not available, so these come from the centre's summary, the active one
  // before the upcoming ones.
  std::vector<std::string> closure_ids;
  for (const auto& closure : out["closures"]) closure_ids.push_back(closure["id"]);
  EXPECT_EQ(closure_ids, (std::vector<std::string>{"a1", "u1", "u2"}));
  EXPECT_EQ(out["closures"][0]["name"], "Area 1");
  EXPECT_EQ(out["requested_date"], "2026-04-20");
  // The length counts bytes: ã takes two, so 29 bytes end after the C, before the next letter
  // outside ASCII.
  EXPECT_EQ(result->summary.substr(0, 29), "Read the data of zone \"Bãi C");

  // What was asked: the outline and five layers, the centre with its reach, nine habitats.
  const Json posted = server_->requests(backend_service::kZoneSummary).at(0)["json"];
  EXPECT_EQ(posted["layerIds"],
            Json::array({"ocean-depth", "ocean-temp-depth", "ocean-salinity", "ocean-wave", "ocean-chlorophyll"}));
  EXPECT_EQ(posted["timestamp"], "2026-04-20");
  EXPECT_EQ(posted["zone"]["name"], "Bãi Cạn");
  // The second corner of the ring. Longitude comes first in the ring, but the request names both
  // members, so a swap would show here.
  EXPECT_EQ(posted["zone"]["coordinates"][1], Json::parse(R"({"lat":10.3,"lng":108.8})"));
  const std::string point = server_->requests(backend_service::kPointSummary).at(0)["target"];
  EXPECT_NE(point.find("&includeEnvironment=false&time=2026-04-20&speciesIds=ca_ngu_vay_vang%2Cca_ngu_dai_duong"),
            std::string::npos)
      << point;
  EXPECT_NE(point.find("&maxNearbyKm=6"), std::string::npos) << point;  // about 33 km out, plus 30
  // The box is west, south, east, north with four decimals each, and its commas are escaped in the
  // query.
  EXPECT_EQ(targets("/api/ocean/fish-habitat-muc_day/stats"),
            std::vector<std::string>{"/api/ocean/fish-habitat-muc_day/stats?bbox=108.3000%2C10.3000%2C108.8000%2C10."
                                     "7000&time=2026-04-20"});
}

TEST_F(ZoneConditions, FailuresOfEveryBranchAreSentences) {
  attach("z1", "Bãi D");
  // The 404 for the zone summary is reported as a failure, unlike the same answer for habitats or
  // closures in the test above.
  script(R"([
      {"path":"/api/ocean/fish-habitat-muc_noi/stats","status":502},
      {"path":"/api/ocean/fish-habitat-ca_chich/stats","status":502},
      {"path":"/api/ocean/ocean-currents/stats","status":500},
      {"path":"/api/pelora/closures","status":503},
      {"path":"/api/mobile-marine/fishing-zones/summary","status":404,"json":{"errorCode":"not_found","message":"No such endpoint."}},
      {"path":"/api/pelora/species/point-summary","status":500}])");
  const auto result = zone({{"species_ids", {"ca_thu", "muc_noi", "ca_chich"}}});
  ASSERT_TRUE(result.ok()) << result.error();
  // The two failed habitat lookups share one sentence, in the order in which the species were
  // asked for.
  EXPECT_EQ(result->output["data_gap"],
            Json::array({"species summary at the zone centre failed: Pelora API 500",
                         "habitat statistics failed for: muc_noi, ca_chich",
                         "sea-condition statistics failed: Pelora zone summary 404",
                         "current speed statistics failed: Pelora API 500",
                         "closure list failed (Pelora API 503); only closures at the zone centre are checked"}));
  // The one id with statistics ranks first.
  EXPECT_EQ(result->output["species"][0]["species_id"], "ca_thu");
  EXPECT_TRUE(result->output["species"][0]["habitat_in_zone"].is_object());
  // Names come with the summary at the centre. That branch failed, so the id takes the name's
  // place.
  EXPECT_EQ(result->output["species"][0]["name"], "ca_thu");
  // Both sources of closures failed. The list is empty, and the sentences above are what keeps it
  // from reading as a zone without closures.
  EXPECT_EQ(result->output["closures"], Json::array());
}

// A branch answered with what is not its data fails as a branch does: not "no habitat
// mapped", not "not available", not a zone without closures.
TEST_F(ZoneConditions, AnswersOfAnotherShapeAreFailedBranches) {
  attach("z1", "Bãi G");
  for (const char* body : {R"({"json":{"ok":true}})", R"({"contentType":"text/html","body":"<html>Sign in</html>"})"}) {
    SCOPED_TRACE(body);
    Json rules = Json::array();
    // Each rule is put together from a path, a body and status 200. The habitat rule has to serve
    // two requests, one for each species asked for.
    for (const char* where :
         {R"({"pathPrefix":"/api/ocean/fish-habitat-","times":2})", R"({"path":"/api/ocean/ocean-currents/stats"})",
          R"({"path":"/api/pelora/closures"})", R"({"path":"/api/mobile-marine/fishing-zones/summary"})",
          R"({"path":"/api/pelora/species/point-summary"})"}) {
      Json rule = Json::parse(where);
      // Adds the body's members to the rule that holds the path.
      rule.update(Json::parse(body));
      rule["status"] = 200;
      rules.push_back(std::move(rule));
    }
    server_->script(rules);
    const auto result = zone({{"species_ids", {"ca_thu", "muc_noi"}}});
    ASSERT_TRUE(result.ok()) << result.error();
    // Foreign JSON and an HTML page lead to the same sentences, so one list serves both passes.
    EXPECT_EQ(
        result->output["data_gap"],
        Json::array({"species summary at the zone centre failed: unreadable Pelora data",
                     "habitat statistics failed for: ca_thu, muc_noi",
                     "sea-condition statistics failed: unreadable Pelora data",
                     "current speed statistics failed: unreadable Pelora data",
                     "closure list failed (unreadable Pelora data); only closures at the zone centre are checked"}));
    for (const auto& record : result->output["species"]) EXPECT_EQ(record["habitat_in_zone"], nullptr);
    EXPECT_EQ(result->output["environment"], Json::array());
    EXPECT_EQ(result->output["closures"], Json::array());
  }
}

// The statistics of a box the host holds no data for come with a null count: the host's
// answer, told as "not available" and "no habitat mapped", while a count of another kind
// or none is no statistics at all.
TEST_F(ZoneConditions, ANullCountIsTheHostsAnswerForABoxWithoutData) {
  attach("z1", "Bãi H");
  const std::string not_available =
      "current speed statistics are not available for this zone on this Pelora data server";
  const std::string failed = "current speed statistics failed: unreadable Pelora data";
  const Json no_habitat = {
      {"cells", 0}, {"high_share_pct", 0.0}, {"note", "no habitat mapped for this species inside the zone"}};
  // answered is true where the host gave a valid answer without data, and false where the answer
  // is not statistics at all.
  const struct {
    const char* name;
    Json stats;
    bool answered;
  } rows[] = {
      {"the host's null count",
       {{"count", nullptr}, {"min", nullptr}, {"max", nullptr}, {"p50", nullptr}, {"date", "2026-04-20"}},
       true},
      {"a count of 0", {{"count", 0}}, true},
      {"a count written as text", {{"count", "12"}, {"mean", 3.1}}, false},
      {"no count", {{"mean", 3.1}}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The same statistics go to the habitat and the current lookup, so each row checks both
    // readers.
    server_->script(
        Json::array({{{"path", "/api/ocean/fish-habitat-ca_thu/stats"}, {"status", 200}, {"json", row.stats}},
                     {{"path", "/api/ocean/ocean-currents/stats"}, {"status", 200}, {"json", row.stats}}}));
    const auto result = zone({{"species_ids", {"ca_thu"}}});
    ASSERT_TRUE(result.ok()) << result.error();
    const Json& gaps = result->output["data_gap"];
    // Looks for one whole sentence; the list may hold gaps of other branches, which this test
    // leaves open.
    const auto has = [&gaps](const std::string& sentence) {
      return std::find(gaps.begin(), gaps.end(), Json(sentence)) != gaps.end();
    };
    // In each row just one of the two sentences for the currents may be present.
    EXPECT_EQ(has(not_available), row.answered) << gaps;
    EXPECT_EQ(has(failed), !row.answered) << gaps;
    EXPECT_EQ(has("habitat statistics failed for: ca_thu"), !row.answered) << gaps;
    // A valid answer without data gives zero cells and a note, a failed one gives null. The model
    // can thus tell "none there" from "not known".
    EXPECT_EQ(result->output["species"][0]["habitat_in_zone"], row.answered ? no_habitat : Json(nullptr));
  }
}

TEST_F(ZoneConditions, TheStandInsOwnAnswersJoined) {
  attach("z1", "Bãi Phan Thiết");
  const auto result = zone({{"date", "2026-04-20"}, {"species_ids", {"ca_thu", "ca_ngu_vay_vang", "muc_noi"}}});
  ASSERT_TRUE(result.ok()) << result.error();
  const Json& out = result->output;
  EXPECT_EQ(out["data_gap"], Json::array({"ocean-wave: Unknown layer ocean-wave"}));
  EXPECT_EQ(out["species"].size(), 3u);
  for (const auto& record : out["species"]) EXPECT_GT(record["habitat_in_zone"]["cells"].get<int>(), 0);
  std::vector<std::string> layers;
  for (const auto& item : out["environment"]) layers.push_back(item["layer"]);
  // The layers keep the order in which they are requested, and the current speed, which comes from
  // a lookup of its own, is added at the end.
  EXPECT_EQ(layers, (std::vector<std::string>{"ocean-depth", "ocean-temp-depth", "ocean-salinity", "ocean-chlorophyll",
                                              "ocean-currents (speed)"}));
  ASSERT_EQ(out["closures"].size(), 1u);
  EXPECT_EQ(out["closures"][0]["id"], "vn-bt-spawning");
  EXPECT_EQ(out["closures"][0]["status"], "active");
}

// The zone is attached, so its outline costs no request, and the time measured is that of the
// branches.
TEST_F(ZoneConditions, TheFiveBranchesRunAtTheSameTime) {
  attach(std::nullopt, "Bãi E");
  // Each branch (and each of the nine habitat lookups) takes a second: one after another
  // they would take 13 s.
  script(R"([
      {"pathPrefix":"/api/ocean/fish-habitat-","delayMs":1000,"status":200,"json":{"count":0},"times":null},
      {"path":"/api/ocean/ocean-currents/stats","delayMs":1000,"status":200,"json":{"count":0}},
      {"path":"/api/pelora/closures","delayMs":1000,"status":200,"json":{"features":[]}},
      {"path":"/api/mobile-marine/fishing-zones/summary","delayMs":1000,"status":200,"json":{"layerSummaries":[]}},
      {"path":"/api/pelora/species/point-summary","delayMs":1000,"status":200,"json":{"species":[]}}])");
  ASSERT_TRUE(valid_access_token(*auth_).ok());  // the session's renewal is not what is timed
  const auto started = steady_clock::now();
  const auto result = zone(Json::object());
  const auto took = steady_clock::now() - started;
  ASSERT_TRUE(result.ok()) << result.error();
  // Nine habitat lookups and one request for each of the other four branches. Renewals of the
  // session are taken out of the count.
  EXPECT_EQ(server_->requests().size() - server_->count("/api/v1/auth/refresh"), 13u);
  EXPECT_LT(took, std::chrono::seconds(4));  // about 1 s; one after another, 13 s
}

// Runs a whole turn instead of the bare tool, because the turn has to give up on a tool call that
// is still waiting.
TEST_F(ZoneConditions, ACancelDuringASlowBranchEndsTheTurnAtOnce) {
  attach(std::nullopt, "Bãi F");
  script(R"([{"path":"/api/mobile-marine/fishing-zones/summary","delayMs":30000}])");
  const Json call = {{"functionCall", {{"name", "get_zone_conditions"}, {"arguments", "{}"}, {"callId", "c1"}}}};
  const Json round = {{"events", Json::array({call, {{"incomplete", "tool_use"}}})}};
  server_->control(HttpMethod::post, "/__standin/ai/rounds", Json{{"rounds", Json::array({round})}});
  ToolTable tools = built_tool_table();
  const TurnInputs inputs{.events = events_,
                          .assistant = state_.assistant.get(),
                          .auth = *auth_,
                          .language = UiLanguage::en,
                          .map = map_,
                          .conversation_id = "conv-1",
                          .turn_id = "turn-1",
                          .history = {},
                          .question = "How is my zone?",
                          .cancel = cancel_,
                          .parts = parts_,
                          .tools = tools};
  // Cancels only once the slow request has reached the server, so the cancel falls inside the
  // branch and not before the tool starts. If the request does not come within 10 s, the ASSERT
  // leaves the thread without cancelling.
  std::thread canceller([this] {
    ASSERT_TRUE(
        testing::wait_for([] { return server_->count(backend_service::kZoneSummary) == 1; }, std::chrono::seconds(10)));
    cancel_ = true;
  });
  const auto started = steady_clock::now();
  const TurnOutcome outcome = run_assistant_turn(inputs);
  const auto took = steady_clock::now() - started;
  // Joined before the first ASSERT: leaving the test with a thread that is still joinable would
  // end the whole program.
  canceller.join();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  // A cancelled turn is an outcome of its own and not an error.
  EXPECT_TRUE(outcome->cancelled);
  EXPECT_LT(took, std::chrono::seconds(10));  // not the 30 s of the slow summary
  // The gateway was asked once, so no second round followed with the output of the broken-off
  // call.
  EXPECT_EQ(server_->count(backend_service::kAiResponses), 1u);
}

}  // namespace
}  // namespace pelora
