/*
 * Exercises the two map tools of the assistant and the local date that one of them depends on.
 * run_show_on_map moves the map at once by sending an event and stores nothing;
 * run_propose_map_view filters its arguments, stores a proposal card in the parts and sends the
 * same content as a map action. Both reach the collector, the events and the map state through one
 * ToolCallContext, which the fixture owns. Today's date is passed in, so the window of allowed
 * dates does not depend on the clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/assistant/local_date.h"
#include "app/assistant/map_moves.h"
#include "app/tests/captured_events.h"

namespace pelora {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Fixed so that the expected dates hold on any day; with it the window runs from 7 to 17 March.
constexpr year_month_day kToday{2025y, March, 10d};

Json args(const char* text) { return Json::parse(text); }

class MapTool : public ::testing::Test {
 protected:
  ToolResult propose(const Json& arguments, year_month_day today = kToday) {
    return run_propose_map_view(context_, arguments, today);
  }
  // The proposal's members that a case looks at, or the failure message.
  Json proposed(const Json& arguments, year_month_day today = kToday) {
    ToolResult result = propose(arguments, today);
    // The failure message becomes a JSON string, so the expected outcomes of failures carry their
    // own quotes in the tables.
    if (!result) return result.error();
    // A copy of the card stored last, so the erasing below leaves the collected part as it was.
    Json shown = parts_.parts().back()["artifact"];
    // The id differs between proposals and the other three would only repeat the input or a
    // constant, so all four are removed before the comparison.
    shown.erase("id");
    shown.erase("reason");
    shown.erase("title");
    shown.erase("type");
    // What was dropped is told to the model in the tool's output, so it is copied over from there.
    if (result->output.contains("dropped")) shown["dropped"] = result->output["dropped"];
    return shown;
  }

  PartsCollector parts_;
  testing::CapturedEvents sink_;
  TurnEvents events_{sink_, "r1"};
  MapContext map_;
  // Declared last because it refers to the members above. The map is held by pointer, so a test
  // may change map_ or the language between calls and the next call sees it.
  ToolCallContext context_{.language = UiLanguage::en, .map = &map_, .parts = parts_, .events = events_};
};

TEST_F(MapTool, ShowOnMapFliesAtOnceWithAClampedZoom) {
  struct Case {
    const char* arguments;
    const char* action;
  } cases[] = {
      {R"({"lat":10.5,"lon":107,"zoom":20})", R"({"label":"","lat":10.5,"lon":107.0,"type":"fly_to","zoom":16.0})"},
      {R"({"lat":10.5,"lon":107,"zoom":1,"label":7})",
       R"({"label":"","lat":10.5,"lon":107.0,"type":"fly_to","zoom":2.0})"},
      {R"({"lat":-10,"lon":-107.25,"label":"  Hòn Tre"})",
       R"({"label":"  Hòn Tre","lat":-10.0,"lon":-107.25,"type":"fly_to","zoom":9.0})"},
  };
  for (const auto& c : cases) {
    ToolResult result = run_show_on_map(context_, args(c.arguments));
    ASSERT_TRUE(result.ok()) << c.arguments;
    EXPECT_EQ(to_json_text(result->output), R"({"show":true})");
    EXPECT_EQ(sink_.payloads().back(),
              std::string(R"({"kind":"map_action","request_id":"r1","action":)") + c.action + "}");
  }
  ToolResult long_label = run_show_on_map(context_, Json{{"lat", 1}, {"lon", 2}, {"label", std::string(80, 'x')}});
  ASSERT_TRUE(long_label.ok());
  // The closing quote in the searched text makes this exact: 80 characters are cut to 60, not
  // merely to 60 or more.
  EXPECT_NE(sink_.payloads().back().find("\"label\":\"" + std::string(60, 'x') + "\","), std::string::npos);
  EXPECT_TRUE(long_label->summary.starts_with("Map moved to ")) << long_label->summary;
  // Moving the map leaves no card behind, unlike a proposal.
  EXPECT_TRUE(parts_.parts().empty());
}

TEST_F(MapTool, ShowOnMapRefusesMissingOrOutOfRangeCoordinates) {
  // Compared at the end, to show that a refused call sends nothing to the page.
  const std::size_t events = sink_.payloads().size();
  // Latitude is looked at first, so its absence is reported whatever the longitude holds.
  EXPECT_EQ(run_show_on_map(context_, args(R"({"lon":"1"})")).error(), "missing lat");
  EXPECT_EQ(run_show_on_map(context_, args(R"({"lat":1})")).error(), "missing lon");
  EXPECT_EQ(run_show_on_map(context_, args(R"({"lat":91,"lon":1})")).error(), "Invalid coordinates");
  context_.language = UiLanguage::vi;
  EXPECT_EQ(run_show_on_map(context_, args(R"({"lat":1,"lon":181})")).error(), "Tọa độ không hợp lệ");
  EXPECT_EQ(sink_.payloads().size(), events);
}

TEST_F(MapTool, ProposalKeepsWhatFitsAndNamesWhatWasDropped) {
  struct Case {
    const char* arguments;
    // The species row shows the filter at work: "muc_noi" is taken as "muc" and merges with the
    // next entry, " ca_thu " is trimmed, "tuna" is named as dropped, and 3 and "" vanish without
    // mention. Of the ocean layers six are kept, so g is dropped while the repeated a is not. A
    // centre is rounded to five decimals and its zoom to one, with 8 as the default and 14 as the
    // highest. A bad centre is dropped alone and the preset survives.
    const char* outcome;
  } cases[] = {
      {R"({"title":"t","reason":"r"})",
       R"("nothing to propose: give a preset, ocean_layers, species, weather_layers, date or center with ids from the workspace context or the schema")"},
      {R"({"title":"t","reason":"r","preset":"ws-cod","species":["shark"]})",
       R"("nothing to propose (dropped: ws-cod, shark): give a preset, ocean_layers, species, weather_layers, date or center with ids from the workspace context or the schema")"},
      {R"({"title":"t","preset":"ws-tuna"})", R"("reason is required")"},
      {R"({"reason":"r","preset":"ws-tuna"})", R"("title is required")"},
      {R"({"title":"t","reason":"r","preset":"ws-tuna","species":["muc_noi","muc"," ca_thu ","tuna",3,""]})",
       R"({"center":null,"date":null,"dropped":["tuna"],"oceanLayers":[],"preset":"ws-tuna","species":["muc","ca_thu"],"weatherLayers":[]})"},
      {R"({"title":"t","reason":"r","ocean_layers":["a","b","c","d","e","f","g","a","Ocean-Temp"]})",
       R"({"center":null,"date":null,"dropped":["g","Ocean-Temp"],"oceanLayers":["a","b","c","d","e","f"],"preset":null,"species":[],"weatherLayers":[]})"},
      {R"({"title":"t","reason":"r","weather_layers":["radar","radar","precip","lightning-strikes","pressure-msl","wave-heights","storm"]})",
       R"({"center":null,"date":null,"dropped":["wave-heights","storm"],"oceanLayers":[],"preset":null,"species":[],"weatherLayers":["radar","precip","lightning-strikes","pressure-msl"]})"},
      {R"({"title":"t","reason":"r","center":{"lat":10.1234567,"lon":106.9876543}})",
       R"({"center":{"lat":10.12346,"lon":106.98765,"zoom":8.0},"date":null,"oceanLayers":[],"preset":null,"species":[],"weatherLayers":[]})"},
      {R"({"title":"t","reason":"r","center":{"lat":1,"lon":2,"zoom":20}})",
       R"({"center":{"lat":1.0,"lon":2.0,"zoom":14.0},"date":null,"oceanLayers":[],"preset":null,"species":[],"weatherLayers":[]})"},
      {R"({"title":"t","reason":"r","center":{"lat":1,"lon":2,"zoom":3.14159}})",
       R"({"center":{"lat":1.0,"lon":2.0,"zoom":3.1},"date":null,"oceanLayers":[],"preset":null,"species":[],"weatherLayers":[]})"},
      {R"({"title":"t","reason":"r","preset":"ws-squid","center":{"lat":100,"lon":0}})",
       R"({"center":null,"date":null,"dropped":["center"],"oceanLayers":[],"preset":"ws-squid","species":[],"weatherLayers":[]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_json_text(proposed(args(c.arguments))), c.outcome) << c.arguments;
}

TEST_F(MapTool, OceanAndWeatherIdsAreCheckedAgainstTheWorkspace) {
  map_.workspace = WorkspaceContext{};
  map_.workspace->ocean = {{"sst", "Sea temperature", std::nullopt, std::nullopt, std::nullopt}};
  // The second entry has a blank name, which is not enough to make its id acceptable: "nameless"
  // is dropped although it is listed.
  map_.workspace->weather = {{"wind-arrows", "Wind arrows"}, {"nameless", "  "}};
  const Json arguments = args(
      R"({"title":"t","reason":"r","ocean_layers":["chl","sst","sla"],"weather_layers":["wind-arrows","nameless"]})");
  // No options: every id that passes the id check is taken.
  EXPECT_EQ(to_json_text(proposed(arguments)),
            R"({"center":null,"date":null,"dropped":["nameless"],"oceanLayers":["chl","sst","sla"],)"
            R"("preset":null,"species":[],"weatherLayers":["wind-arrows"]})");
  // Options that are present but list no ocean layer restrict nothing, just like absent options.
  map_.workspace->options = ProposeOptions{};
  EXPECT_EQ(proposed(arguments)["oceanLayers"], Json::array({"chl", "sst", "sla"}));
  map_.workspace->options->ocean = {{"chl", "Chlorophyll"}};
  // Once the options name an ocean layer, an id must be in them or among the workspace's own
  // layers: chl passes by the first, sst by the second, and sla by neither.
  EXPECT_EQ(proposed(arguments)["oceanLayers"], Json::array({"chl", "sst"}));
  // Ocean layers are checked before weather layers, and the dropped ids keep that order.
  EXPECT_EQ(proposed(arguments)["dropped"], Json::array({"sla", "nameless"}));
}

TEST_F(MapTool, DatesFromThreeDaysBackToSevenAhead) {
  // The first two are the edges of the window around 10 March, the next two lie one day outside
  // it, and the last two are not dates at all: 30 February has the right form but does not exist.
  const Json dates = {"2025-03-07", "2025-03-17", "2025-03-06", "2025-03-18", "next week", "2025-02-30"};
  std::vector<std::string> taken;
  std::vector<std::string> dropped;
  for (const Json& date : dates) {
    // The preset gives the proposal something to show, so a dropped date does not make the whole
    // call fail.
    const Json result = proposed({{"title", "t"}, {"reason", "r"}, {"preset", "ws-weather"}, {"date", date}});
    if (result["date"].is_string()) taken.push_back(result["date"]);
    // Nothing but the date can be dropped here, so the first entry is the one to look at.
    if (result.contains("dropped")) dropped.push_back(result["dropped"][0]);
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"2025-03-07", "2025-03-17"}));
  EXPECT_EQ(dropped,
            (std::vector<std::string>{"date 2025-03-06", "date 2025-03-18", "date next week", "date 2025-02-30"}));
}

TEST(LocalDate, IsTheDayInTheGivenTimeZoneAroundAMonthEnd) {
  // 18:30 UTC on the last day of February is already 1 March in Vietnam, still
  // 28 February in New York.
  const sys_seconds evening = sys_days{2025y / February / 28d} + 18h + 30min;
  // Seven hours ahead of UTC makes it 01:30 on the next day; in New York, five hours behind in
  // winter, it is 13:30.
  EXPECT_EQ(date_text(local_date_at(evening, "Asia/Ho_Chi_Minh")), "2025-03-01");
  EXPECT_EQ(date_text(local_date_at(evening, "America/New_York")), "2025-02-28");
  // The other direction: 03:00 UTC on 1 March is still 22:00 on the evening before.
  EXPECT_EQ(date_text(local_date_at(sys_days{2025y / March / 1d} + 3h, "America/New_York")), "2025-02-28");
}

TEST_F(MapTool, TheWindowMovesWithTheLocalDayAcrossAMonthEnd) {
  // Today is 1 March in Vietnam, so the window is 26 February to 8 March. Counted from the UTC
  // date it would be 25 February to 7 March, and all four checks below would fail.
  const year_month_day today = local_date_at(sys_days{2025y / February / 28d} + 18h + 30min, "Asia/Ho_Chi_Minh");
  const auto date_of = [&](const char* date) {
    return proposed({{"title", "t"}, {"reason", "r"}, {"preset", "ws-weather"}, {"date", date}}, today)["date"];
  };
  EXPECT_EQ(date_of("2025-02-26"), "2025-02-26");
  // A refused date is null in the card, which compares equal to nullptr.
  EXPECT_EQ(date_of("2025-02-25"), nullptr);
  EXPECT_EQ(date_of("2025-03-08"), "2025-03-08");
  EXPECT_EQ(date_of("2025-03-09"), nullptr);
}

TEST_F(MapTool, AProposalIsStoredAsACardAndSentAsAMapAction) {
  ToolResult result = propose(args(R"({"title":"  Câu mực đêm ","reason":"Trăng tối.","preset":"ws-squid",
      "date":"2025-03-11"})"));
  ASSERT_TRUE(result.ok()) << result.error();
  // The id is not predictable, so it is read back here and put into the expected texts; that also
  // proves the output, the card and the event share one id.
  const std::string id = result->output["proposal_id"];
  ASSERT_TRUE(id.starts_with("p") && id.find('-') != std::string::npos) << id;
  EXPECT_EQ(to_json_text(result->output), R"({"applied":false,"note":")" + std::string(kProposalNote) +
                                              R"(","proposal_id":")" + id + R"(","shown_as_card":true})");
  EXPECT_EQ(result->summary, "Proposed: Câu mực đêm");
  // The part common to card and event, up to the key "type", whose value differs: "proposal" in
  // the stored card, "propose" in the action. The title appears without its outer spaces.
  const std::string body = R"("center":null,"date":"2025-03-11","id":")" + id +
                           R"(","oceanLayers":[],"preset":"ws-squid","reason":"Trăng tối.","species":[],)"
                           R"("title":"Câu mực đêm",)";
  EXPECT_EQ(to_json_text(parts_.parts()),
            R"([{"artifact":{)" + body + R"("type":"proposal","weatherLayers":[]},"type":"artifact"}])");
  EXPECT_EQ(sink_.payloads(), (std::vector<std::string>{R"({"kind":"map_action","request_id":"r1","action":{)" + body +
                                                        R"("type":"propose","weatherLayers":[]}})"}));
  context_.language = UiLanguage::vi;
  EXPECT_EQ(propose(args(R"({"title":"Gió","reason":"r","weather_layers":["wind-gusts"]})"))->summary, "Đề xuất: Gió");
}

TEST_F(MapTool, AFailedProposalLeavesNoCard) {
  // The preset is valid but the reason is missing, so the call must fail before anything is stored
  // or sent.
  EXPECT_FALSE(propose(args(R"({"title":"t","preset":"ws-tuna"})")).ok());
  EXPECT_TRUE(parts_.parts().empty());
  EXPECT_TRUE(sink_.payloads().empty());
}

}  // namespace
}  // namespace pelora
