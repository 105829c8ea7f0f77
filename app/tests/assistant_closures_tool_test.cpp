/*
 * Runs the closures tool against a scripted local server and checks both directions: the query
 * string it sends, built from the arguments plus the map's date and bounds, and the reduced record
 * and summary it hands back. Map state and scripted replies have to be set before the tool runs,
 * because each run reads them, and the last recorded request target is looked at afterwards.
 * compact_closure, which reduces one closure's properties, is also called directly, without a
 * server.
 */
#include <gtest/gtest.h>

#include "app/assistant/backend_services.h"
#include "app/assistant/closures_tool.h"
#include "app/tests/fishing_tools_fixture.h"

namespace pelora {
namespace {

class ClosuresTool : public testing::FishingToolsTest {
 protected:
  ToolResult closures(const Json& arguments, UiLanguage language = UiLanguage::en) {
    return run(run_fishing_closures_tool, arguments, language);
  }
  // Needs at least one closures request before it, since back() on an empty list is undefined.
  static std::string last_target() { return targets(backend_service::kClosures).back(); }
  // The scripted entry has no "times" count, so tests script again before each further call that
  // needs a prepared body.
  static void answer_once(const Json& body) {
    server_->script(Json::array({{{"path", backend_service::kClosures}, {"status", 200}, {"json", body}}}));
  }
};

TEST_F(ClosuresTool, StatusDateAndViewAsSent) {
  map_.date = "2026-04-20";
  struct Case {
    Json arguments;
    std::string query;
    bool in_view;
  };
  // An unknown or wrongly cased status gives the default pair: both "Active" and "inactive" go out
  // as active,upcoming. The impossible date 2026-02-30 leaves the query without a date and is not
  // replaced by the map's 2026-04-20.
  const std::vector<Case> cases = {
      {Json::object(), "status=active%2Cupcoming&date=2026-04-20", false},
      {{{"status", "Active"}}, "status=active%2Cupcoming&date=2026-04-20", false},
      {{{"status", "inactive"}}, "status=active%2Cupcoming&date=2026-04-20", false},
      {{{"status", "all"}, {"date", "2026-02-30"}}, "status=all", false},
      {{{"status", "upcoming"}, {"in_view", true}}, "status=upcoming&date=2026-04-20", false},  // no bounds sent
  };
  for (const Case& c : cases) {
    const auto result = closures(c.arguments);
    ASSERT_TRUE(result.ok()) << c.arguments << result.error();
    EXPECT_EQ(last_target(), "/api/pelora/closures?" + c.query) << c.arguments;
    // The output tells whether bounds really narrowed the search, not what was asked: in_view true
    // without map bounds comes back false.
    EXPECT_EQ(result->output["in_view"], c.in_view);
  }
  // The box goes out as west, south, east, north with four decimals, so 109.125 becomes 109.1250.
  map_.bounds = LonLatBox{106.5, 9.25, 109.125, 11.0};
  const auto in_view = closures({{"in_view", true}, {"status", "active"}});
  ASSERT_TRUE(in_view.ok());
  EXPECT_EQ(last_target(),
            "/api/pelora/closures?status=active&bbox=106.5000%2C9.2500%2C109.1250%2C11.0000&date=2026-04-20");
  EXPECT_EQ(in_view->output["in_view"], true);
  EXPECT_EQ(in_view->output["status"], "active");
  // The stand-in's Binh Thuan season is active on that day and lies in the view.
  ASSERT_EQ(in_view->output["count"], 1);
  const Json& closure = in_view->output["closures"][0];
  EXPECT_EQ(closure["id"], "vn-bt-spawning");
  EXPECT_EQ(closure["season"], "04-01 → 06-30 (MM-DD)");
  EXPECT_EQ(closure["bbox"], Json::parse("[108.2,10.4,108.9,10.9]"));
  EXPECT_EQ(in_view->output["date"], "2026-04-20");
  EXPECT_EQ(in_view->summary, "1 fishing closures");
}

TEST_F(ClosuresTool, AtMostSixtyClosuresWithTheirBoxes) {
  Json features = Json::array();
  features.push_back(
      {{"properties", {{"id", "point"}}}, {"geometry", {{"type", "Point"}, {"coordinates", {106.7, 10.2}}}}});
  features.push_back({{"properties", {{"id", "empty"}}}, {"geometry", {{"coordinates", Json::array()}}}});
  // The pair holding a text is passed over. The other two positions span the box, with corners
  // rounded to three decimals: 1.23456 becomes 1.235 and -2.0006 becomes -2.001.
  features.push_back({{"geometry", {{"coordinates", {{{1.23456, -2.0006}, {3, "x"}, {4.5, 6.25}}}}}}});
  features.push_back("not a feature");
  // Indexes 4 to 74 add 71 features to the four above, 75 in all, so a limit of 60 leaves out 15.
  for (int i = 4; i < 75; ++i) features.push_back({{"properties", {{"id", i}}}});
  answer_once({{"features", features}, {"date", "2026-04-20"}});
  const auto result = closures(Json::object(), UiLanguage::zh_tw);
  ASSERT_TRUE(result.ok());
  const Json& out = result->output;
  // The count covers the listed closures, not all that were received; the summary below uses the
  // same 60.
  EXPECT_EQ(out["count"], 60);
  EXPECT_EQ(out["closures"].size(), 60u);
  EXPECT_EQ(out["left_out"], Json::array({"15 more closures left out (at most 60 are listed)"}));
  // A single position makes a box whose two corners are the same point.
  EXPECT_EQ(out["closures"][0]["bbox"], Json::parse("[106.7,10.2,106.7,10.2]"));
  EXPECT_EQ(out["closures"][1]["bbox"], nullptr);
  EXPECT_EQ(out["closures"][2]["bbox"], Json::parse("[1.235,-2.001,4.5,6.25]"));
  EXPECT_EQ(out["closures"][2]["id"], nullptr);  // no properties: every member null
  EXPECT_EQ(out["closures"][3]["bbox"], nullptr);
  EXPECT_EQ(out["disclaimer"], nullptr);
  EXPECT_EQ(result->summary, "60 處禁漁區");
}

TEST(CompactClosure, LocalizedFieldsAndCuts) {
  const std::string long_name(250, 'n');
  // The Vietnamese exempt gears are one character longer than the 700 that are kept. The last one
  // takes two bytes and must go as a whole, or half a character would stand before the ellipsis.
  const Json properties = {
      {"name_vi", "Vùng A"},          {"name_en", long_name},        {"target_species_th", {"list"}},
      {"target_species_en", "Squid"}, {"banned_gears_en", "Trawls"}, {"exempt_gears_vi", std::string(700, 'x') + "ư"},
      {"start_month_day", "04-01"},   {"end_month_day", 630},        {"status", "active"}};
  const Json en = compact_closure(properties, UiLanguage::en);
  EXPECT_EQ(en["name"], long_name.substr(0, 200) + "…");
  EXPECT_EQ(en["target_species"], "Squid");
  // Only a Vietnamese text exists here, and English does not fall back to it.
  EXPECT_EQ(en["exempt_gears"], nullptr);
  EXPECT_EQ(en["season"], nullptr);  // an end that is not a text
  EXPECT_EQ(en["status"], "active");
  EXPECT_EQ(en["kind"], nullptr);
  // The record has a fixed set of members: those without a usable value are null, not absent.
  EXPECT_EQ(en.size(), 22u);

  const Json th = compact_closure(properties, UiLanguage::th);
  EXPECT_EQ(th["target_species"], nullptr);  // present but not a text: no English fallback
  // With no Thai member at all, the English text is used, unlike the target species above, whose
  // Thai member exists with the wrong type.
  EXPECT_EQ(th["banned_gears"], "Trawls");
  const Json vi = compact_closure(properties, UiLanguage::vi);
  EXPECT_EQ(vi["name"], "Vùng A");
  EXPECT_EQ(vi["exempt_gears"], std::string(700, 'x') + "…");

  EXPECT_EQ(compact_closure({{"name_vi", "Vùng A"}}, UiLanguage::en)["name"], nullptr);
  EXPECT_EQ(compact_closure({{"start_month_day", "04-01"}, {"end_month_day", "06-30"}}, UiLanguage::zh_cn)["season"],
            "04-01 → 06-30 (MM-DD)");
  // Input that is not an object still gives a record, with null in place of the name.
  EXPECT_EQ(compact_closure("text", UiLanguage::vi)["name"], nullptr);
}

TEST_F(ClosuresTool, DisclaimerInTheLanguageElseEnglish) {
  answer_once({{"features", Json::array()}, {"disclaimer", {{"en", "Reference only."}, {"vi", "Chỉ tham khảo."}}}});
  EXPECT_EQ(closures(Json::object(), UiLanguage::th)->output["disclaimer"], "Reference only.");
  answer_once({{"features", Json::array()}, {"disclaimer", {{"en", "Reference only."}, {"vi", "Chỉ tham khảo."}}}});
  const auto vi = closures(Json::object(), UiLanguage::vi);
  EXPECT_EQ(vi->output["disclaimer"], "Chỉ tham khảo.");
  EXPECT_EQ(vi->output["count"], 0);  // an empty list: no closures on that day
  EXPECT_EQ(vi->summary, "0 vùng cấm khai thác");
}

TEST_F(ClosuresTool, NoListAndFailures) {
  // The backend's own 404: it offers no closure list.
  server_->script(Json::parse(R"([{"path":"/api/pelora/closures","status":404,"times":2,
                                   "json":{"errorCode":"not_found","message":"No such endpoint."}},
                                  {"path":"/api/pelora/closures","status":500}])"));
  // The 404 entry serves two calls, this one and the Vietnamese one, so the third call meets the
  // 500. A 404 is explained in the user's language, while other failures show the bare status.
  EXPECT_EQ(closures(Json::object(), UiLanguage::en).error(),
            "This Pelora data server has no closure list yet. A point lookup (get_fishing_conditions) still reports "
            "closures.");
  EXPECT_EQ(closures(Json::object(), UiLanguage::vi).error(),
            "Máy chủ dữ liệu Pelora này chưa có danh sách vùng cấm khai thác. Tra cứu tại một điểm "
            "(get_fishing_conditions) vẫn báo vùng cấm.");
  EXPECT_EQ(closures(Json::object(), UiLanguage::th).error(), "Pelora API 500");
}

}  // namespace
}  // namespace pelora
