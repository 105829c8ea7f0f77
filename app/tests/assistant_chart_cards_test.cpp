/*
 * Pins down how a tool call's JSON arguments become chart and map cards: which are refused and in
 * what words, what is cleaned or cut, and what reaches the answer. The first tests call the
 * checking functions directly and compare the card or its error. The CardTool tests run the tools
 * themselves over one shared parts collector and event sink, where a success leaves one part and
 * one event and a failure leaves neither.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/assistant/chart_cards.h"
#include "app/tests/captured_events.h"

namespace pelora {
namespace {

Json args(const char* text) { return Json::parse(text); }

// Folds both outcomes into one string, "ok" or the error text, so that a table of cases can
// compare them with a single expectation.
std::string chart_error(const char* arguments) {
  Result<Json> card = checked_chart_card(args(arguments));
  return card ? "ok" : card.error();
}

// A kind that is not a string does not fail the chart, while an unknown string does, even one that
// differs only in case. The length of a series is held against x only when x is given: five values
// fail beside four labels and pass alone. Entries with empty data, with no data or of another type
// do not count as series.
TEST(ChartCard, KindsLabelsAndSeriesFollowTheLimits) {
  struct Case {
    const char* arguments;
    std::string outcome;
  } cases[] = {
      {R"({"series":[{"data":[1]}]})", "ok"},
      {R"({"kind":3,"series":[{"data":[1]}]})", "ok"},
      {R"({"kind":"Bar","series":[{"data":[1]}]})", "unsupported chart kind Bar"},
      {R"({"kind":"pie","series":[{"data":[1]}]})", "pie chart needs x labels"},
      {R"({"x":["a","b","c","d"],"series":[{"data":[1,2,3,4,5]}]})", "series data has 5 values but x has 4"},
      {R"({"series":[{"data":[1,2,3,4,5]}]})", "ok"},
      {R"({"series":[{"data":[]},{"name":"no data"},7]})", "chart needs at least one series with data"},
      {R"({"series":"none"})", "chart needs at least one series with data"},
      {R"({"kind":"pie","x":["a","b"],"series":[{"data":[1,2]},{"data":[3,4]}]})", "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(chart_error(c.arguments), c.outcome) << c.arguments;
}

// Cleaning keeps positions: a value that is not a number becomes null in its place, so even a
// series of three texts stays, as three nulls. The label 2 turns into "2" and true into an empty
// label. A blank y_label becomes null.
TEST(ChartCard, CleansWhatItKeeps) {
  Result<Json> card = checked_chart_card(args(R"({
    "title":"  SST at the buoy  ", "kind":"line", "x":["Mon", 2, true],
    "series":[{"name":"texts","data":["a","b","c"]},{"name":" depth ","data":[5, 1.5, null]}],
    "x_label":"day", "y_label":"  ", "unit":"°C"})"));
  ASSERT_TRUE(card.ok()) << card.error();
  // Comparing the text also fixes the member order and the number form, such as 5 coming out as
  // 5.0.
  EXPECT_EQ(
      to_json_text(*card),
      R"({"kind":"line","series":[{"data":[null,null,null],"name":"texts"},{"data":[5.0,1.5,null],"name":"depth"}],)"
      R"("title":"SST at the buoy","type":"chart","unit":"°C","x":["Mon","2",""],"xLabel":"day","yLabel":null})");
}

// The labels are cut from 450 to 400 and from 50 characters to 40. Of the ten series given, the
// first eight are looked at; the empty one uses up a place, so s0 to s6 remain, which makes seven.
TEST(ChartCard, CutsLabelsSeriesAndValues) {
  Json many = Json::object();
  many["x"] = Json::array();
  for (int i = 0; i < 450; ++i) many["x"].push_back(std::string(50, 'x'));
  many["series"] = Json::array();
  many["series"].push_back({{"data", Json::array()}});  // skipped, still one of the eight looked at
  for (int s = 0; s < 9; ++s) {
    Json data = Json::array();
    for (int i = 0; i < 400; ++i) data.push_back(i);
    many["series"].push_back({{"name", "s" + std::to_string(s)}, {"data", data}});
  }
  Result<Json> card = checked_chart_card(many);
  ASSERT_TRUE(card.ok()) << card.error();
  EXPECT_EQ((*card)["x"].size(), 400u);
  EXPECT_EQ((*card)["x"][0], std::string(40, 'x'));
  EXPECT_EQ((*card)["series"].size(), 7u);
  EXPECT_EQ((*card)["series"].back()["name"], "s6");
}

std::string map_error(const char* arguments) {
  Result<Json> card = checked_map_card(args(arguments));
  return card ? "ok" : card.error();
}

// A line's coordinates are longitude first, so [200,10] is out of range. In the fourth case only
// [105,21] survives, and one point is too few for a line. A number given as text is not converted.
TEST(MapCard, TakesValidPointsAndLinesOnly) {
  const std::string none = "map needs at least one valid point or line";
  struct Case {
    const char* arguments;
    std::string outcome;
  } cases[] = {
      {R"({"points":[{"lat":95,"lon":100}]})", none},
      {R"({"points":[{"lat":"10","lon":100}]})", none},
      {R"({"points":[{"lat":10,"lon":-181}]})", none},
      {R"({"lines":[{"coords":[[105,21],[200,10],["a",1],[1]]}]})", none},
      {R"({"lines":[{"coords":[[105,21],[106,22]]},{"coords":[[1,2],[3,4]]}]})", "ok"},
      {R"({})", none},
  };
  for (const auto& c : cases) EXPECT_EQ(map_error(c.arguments), c.outcome) << c.arguments;

  // The unknown kind "boat" falls back to "point", the third number of a coordinate is dropped,
  // and the invalid point and the one-point line vanish without failing the card.
  Result<Json> card = checked_map_card(args(R"({"title":"Grounds",
    "points":[{"lat":10.5,"lon":107,"kind":"boat","label":"  Hòn Tre  "},{"lat":95,"lon":1},
              {"lat":11,"lon":108,"kind":"hotspot"}],
    "lines":[{"coords":[[105.8,21.0,12],[106,21.5]],"label":"track"},{"coords":[[105,21]]}]})"));
  ASSERT_TRUE(card.ok()) << card.error();
  EXPECT_EQ(to_json_text(*card),
            R"({"lines":[{"coords":[[105.8,21.0],[106.0,21.5]],"label":"track"}],)"
            R"("points":[{"kind":"point","label":"Hòn Tre","lat":10.5,"lon":107.0},)"
            R"({"kind":"hotspot","label":null,"lat":11.0,"lon":108.0}],"title":"Grounds","type":"map"})");
}

// The limit counts the points looked at, not those kept: the first ten have latitude 99 and still
// use up places, so 200 - 10 = 190 remain.
TEST(MapCard, LooksAtTheFirst200PointsAnd20Lines) {
  Json many = {{"points", Json::array()}, {"lines", Json::array()}};
  for (int i = 0; i < 250; ++i) many["points"].push_back({{"lat", i < 10 ? 99 : 1}, {"lon", 1}});
  for (int i = 0; i < 25; ++i) many["lines"].push_back({{"coords", {{1, 2}, {3, 4}}}});
  Result<Json> card = checked_map_card(many);
  ASSERT_TRUE(card.ok());
  EXPECT_EQ((*card)["points"].size(), 190u);
  EXPECT_EQ((*card)["lines"].size(), 20u);
}

// The context refers to parts_ and events_, and events_ is built over sink_, so the members are
// declared in that order. Calls within one test add to the same answer.
class CardTool : public ::testing::Test {
 protected:
  PartsCollector parts_;
  testing::CapturedEvents sink_;
  TurnEvents events_{sink_, "r1"};
  ToolCallContext context_{.language = UiLanguage::en, .parts = parts_, .events = events_};
};

TEST_F(CardTool, ASuccessAddsThePartAndTheEventWithFreshIds) {
  ToolResult first = run_show_chart(context_, args(R"({"series":[{"data":[1]}]})"));
  ToolResult second = run_show_map(context_, args(R"({"title":"Two lines",
      "lines":[{"coords":[[1,2],[3,4]]},{"coords":[[5,6],[7,8]]}]})"));
  ASSERT_TRUE(first.ok() && second.ok());
  // Without a title the chart's summary ends at the colon, and a map of lines alone counts 0
  // points.
  EXPECT_EQ(first->summary, "Chart:");
  EXPECT_EQ(second->summary, "Map with 0 points");
  const std::string first_id = first->output["artifact_id"];
  const std::string second_id = second->output["artifact_id"];
  EXPECT_EQ(first->output["show"], true);
  ASSERT_TRUE(first_id.starts_with("a") && first_id.find('-') != std::string::npos);
  // Takes the number after the dash, which must grow from one card to the next, also across the
  // two tools.
  const auto counter = [](const std::string& id) { return std::stoull(id.substr(id.find('-') + 1)); };
  EXPECT_GT(counter(second_id), counter(first_id));

  const Json& parts = parts_.parts();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]["type"], "artifact");
  EXPECT_EQ(parts[0]["artifact"]["id"], first_id);
  EXPECT_EQ(parts[1]["artifact"]["id"], second_id);
  const std::vector<std::string> events = sink_.payloads();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[1].starts_with(R"({"kind":"artifact","request_id":"r1","artifact":{"id":")" + second_id))
      << events[1];
}

TEST_F(CardTool, SummariesInEveryLanguageAndFailuresLeaveNoTrace) {
  const Json map = args(R"({"points":[{"lat":1,"lon":2},{"lat":3,"lon":4}]})");
  const std::pair<UiLanguage, std::string> summaries[] = {
      {UiLanguage::vi, "Đã tạo bản đồ 2 điểm"},
      {UiLanguage::th, "สร้างแผนที่ 2 จุด"},
      {UiLanguage::zh_cn, "已生成 2 个点的地图"},
      {UiLanguage::zh_tw, "已產生 2 個點的地圖"},
  };
  for (const auto& [language, summary] : summaries) {
    context_.language = language;
    EXPECT_EQ(run_show_map(context_, map)->summary, summary);
  }
  context_.language = UiLanguage::vi;
  EXPECT_EQ(run_show_chart(context_, args(R"({"title":"Nhiệt độ","series":[{"data":[1]}]})"))->summary,
            "Đã vẽ biểu đồ: Nhiệt độ");
  context_.language = UiLanguage::zh_cn;
  EXPECT_EQ(run_show_chart(context_, args(R"({"title":"SST","series":[{"data":[1]}]})"))->summary, "图表： SST");

  // The counts are taken after the successful calls, so any part or event added by the two refused
  // ones would show.
  const std::size_t parts = parts_.parts().size();
  const std::size_t events = sink_.payloads().size();
  EXPECT_FALSE(run_show_chart(context_, args(R"({"kind":"radar","series":[{"data":[1]}]})")).ok());
  EXPECT_FALSE(run_show_map(context_, args(R"({"points":[]})")).ok());
  EXPECT_EQ(parts_.parts().size(), parts);
  EXPECT_EQ(sink_.payloads().size(), events);
}

TEST_F(CardTool, CardsStopOnceTheAnswerHoldsAllItMayKeep) {
  // Map cards of twenty lines of 500 points, a few hundred KiB each: the answer keeps
  // what fits in its 2 MiB, and the next is refused without a trace.
  Json lines = Json::array();
  for (int line = 0; line < 20; ++line) {
    Json coords = Json::array();
    for (int i = 0; i < 500; ++i) coords.push_back({107.123456 + i * 1e-4, 10.123456 + line * 1e-2});
    lines.push_back({{"coords", coords}});
  }
  const Json map = {{"title", "Tracks"}, {"lines", lines}};
  std::size_t drawn = 0;
  ToolResult result = run_show_map(context_, map);
  // Each pass counts the success before it and tries again, so the loop ends with the first
  // refusal in result and drawn holds the successes alone.
  for (; result.ok(); result = run_show_map(context_, map)) ++drawn;
  EXPECT_EQ(result.error(), kNoRoomForCard);
  EXPECT_GE(drawn, 3u);
  EXPECT_EQ(parts_.parts().size(), drawn);
  EXPECT_EQ(sink_.payloads().size(), drawn);
  EXPECT_LE(to_json_text(parts_.parts()).size(), kMaxKeptPartBytes + 1024);
  // A refusal for lack of room does not close the answer: the same big card is refused again, yet
  // the room left still takes a small one.
  EXPECT_GT(parts_.room(), 0u);
  EXPECT_FALSE(run_show_map(context_, map).ok());
  // A small card still fits in what is left.
  EXPECT_TRUE(run_show_chart(context_, args(R"({"series":[{"data":[1]}]})")).ok());
}

}  // namespace
}  // namespace pelora
