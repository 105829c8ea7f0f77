#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/assistant/tool_calls.h"
#include "app/assistant/tool_catalogue.h"
#include "app/tests/captured_events.h"

namespace pelora {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ToolCatalogue, TravelsExactlyAsTheGoldenFile) {
  const std::string golden_path = std::string(PELORA_TEST_DATA) + "/tool_catalogue.json";
  const std::string actual = tool_request_form(build_tool_definitions()).dump(2) + "\n";
  if (std::getenv("PELORA_UPDATE_GOLDEN") != nullptr) std::ofstream(golden_path, std::ios::binary) << actual;
  EXPECT_EQ(actual, read_file(golden_path));
}

TEST(ToolCatalogue, KeepsCatalogueOrderWithKeysAscendingInside) {
  const Json definitions = build_tool_definitions();
  ASSERT_EQ(definitions.size(), kToolNames.size());
  for (std::size_t i = 0; i < kToolNames.size(); ++i) EXPECT_EQ(definitions[i]["name"], kToolNames[i]);
  const std::string text = to_json_text(definitions);
  EXPECT_TRUE(text.starts_with(R"([{"description":"Current own-vessel position)")) << text.substr(0, 80);
  EXPECT_NE(text.find(R"("input_schema":{"additionalProperties":false,"properties":{},"type":"object"},)"
                      R"("name":"get_own_vessel_position"})"),
            std::string::npos);
  const std::string request = to_json_text(tool_request_form(definitions)[0]);
  EXPECT_TRUE(request.starts_with(R"({"description":)"));
  EXPECT_NE(request.find(R"(,"name":"get_own_vessel_position","parameters":{)"), std::string::npos);
  EXPECT_TRUE(request.ends_with(R"(,"type":"function"})"));
  EXPECT_TRUE(is_catalogue_tool("show_map"));
  EXPECT_FALSE(is_catalogue_tool("Show_Map"));
}

TEST(ToolArguments, TextAndNumberReaders) {
  const Json args = Json::parse(R"({"blank":"  \n ","place":"  Hạ Long ","n":3,"f":2.5,"s":"4","b":true})");
  EXPECT_EQ(text_arg(args, "blank", 10), std::nullopt);
  EXPECT_EQ(text_arg(args, "place", 4), "Hạ L");
  EXPECT_EQ(text_arg(args, "n", 4), std::nullopt);
  EXPECT_EQ(text_arg(args, "missing", 4), std::nullopt);
  EXPECT_EQ(number_arg(args, "n"), 3.0);
  EXPECT_EQ(number_arg(args, "f"), 2.5);
  EXPECT_EQ(number_arg(args, "s"), std::nullopt);
  EXPECT_EQ(number_arg(args, "b"), std::nullopt);
  EXPECT_EQ(number_arg(Json::array(), "n"), std::nullopt);
}

TEST(ToolFailureSummary, PicksBetweenTheMessageAndTheFixedText) {
  const std::string long_vi = std::string(250, 'a') + " ở";
  struct Case {
    const char* name;
    std::string message;
    UiLanguage language;
    std::string summary;
  } cases[] = {
      {"show_on_map", "missing lat", UiLanguage::en, "missing lat"},
      {"show_on_map", "missing lat", UiLanguage::vi, "Không đưa được bản đồ tới điểm"},
      {"save_fishing_spot", "tên  quá\ndài", UiLanguage::vi, "tên quá dài"},
      {"app_guide", long_vi, UiLanguage::th, std::string(200, 'a')},
      {"show_chart", "bad series", UiLanguage::en, "Could not draw the chart"},
      {"list_fishing_spots", "  ", UiLanguage::en, "Could not read the fishing grounds"},
      {"Show_Map", "unknown tool Show_Map", UiLanguage::en, "This step could not be done"},
      {"propose_map_view", std::string(kOneProposalPerAnswer), UiLanguage::en, "One suggestion per answer"},
      {"propose_map_view", "title missing", UiLanguage::th, "สร้างข้อเสนอไม่ได้"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tool_failure_summary(c.name, c.message, c.language), c.summary) << c.name << ": " << c.message;
  }
}

class FakeTools final : public ToolDispatcher {
 public:
  ToolResult run(const ToolCallContext&, std::string_view name, const Json& arguments) override {
    seen.push_back(arguments);
    if (name == "show_on_map" && !arguments.contains("lat")) return fail("missing lat");
    return ToolSuccess{Json{{"zeta", 1}, {"alpha", "ở"}}, "Done"};
  }
  std::vector<Json> seen;
};

class ToolCall : public ::testing::Test {
 protected:
  Json call(const Json& call) { return handle_tool_call(context_, tools_, call).output_item; }

  FakeTools tools_;
  PartsCollector parts_;
  testing::CapturedEvents sink_;
  TurnEvents events_{sink_, "req-9"};
  ToolCallContext context_{.language = UiLanguage::en, .parts = parts_, .events = events_};
};

TEST_F(ToolCall, SuccessRecordsThePartAnnouncesItAndAnswersTheOutput) {
  const Json item = call(
      {{"type", "function_call"}, {"name", "get_own_vessel_position"}, {"call_id", "c1"}, {"arguments", R"({"x":1})"}});
  EXPECT_EQ(to_json_text(item), R"({"call_id":"c1","output":"{\"alpha\":\"ở\",\"zeta\":1}",)"
                                R"("type":"function_call_output"})");
  EXPECT_EQ(to_json_text(parts_.parts()),
            R"([{"id":"c1","input":{"x":1},"name":"get_own_vessel_position","state":"ok","summary":"Done",)"
            R"("type":"tool"}])");
  EXPECT_EQ(
      sink_.payloads(),
      (std::vector<std::string>{
          R"({"kind":"tool_start","request_id":"req-9","id":"c1","name":"get_own_vessel_position","input":{"x":1}})",
          R"({"kind":"tool_end","request_id":"req-9","id":"c1","name":"get_own_vessel_position","ok":true,"summary":"Done"})"}));
}

TEST_F(ToolCall, MalformedArgumentsBecomeTheEmptyObject) {
  for (const Json& arguments : {Json("not json"), Json("[1,2]"), Json(7)}) {
    const Json item = call({{"name", "show_on_map"}, {"call_id", "c2"}, {"arguments", arguments}});
    EXPECT_EQ(item["output"], R"({"error":"missing lat"})");
  }
  call({{"name", "show_on_map"}, {"call_id", "c3"}});
  for (const Json& seen : tools_.seen) EXPECT_EQ(seen, Json::object());
  EXPECT_EQ(parts_.parts().back()["state"], "error");
  EXPECT_EQ(parts_.parts().back()["summary"], "missing lat");
}

TEST_F(ToolCall, ANameOutsideTheCatalogueNeverReachesAnExecutor) {
  const Json item = call({{"name", "Show_Map"}, {"call_id", "c4"}, {"arguments", "{}"}});
  EXPECT_EQ(item["output"], R"({"error":"unknown tool Show_Map"})");
  EXPECT_TRUE(tools_.seen.empty());
  EXPECT_EQ(parts_.parts().back()["summary"], "This step could not be done");
}

TEST_F(ToolCall, ACatalogueToolWithoutExecutorAnswersUnknownTool) {
  ToolTable table({});
  const Json item = handle_tool_call(context_, table, {{"name", "list_fishing_spots"}, {"call_id", "c5"}}).output_item;
  EXPECT_EQ(item["output"], R"({"error":"unknown tool list_fishing_spots"})");
  EXPECT_EQ(parts_.parts().back()["state"], "error");
}

}  // namespace
}  // namespace pelora
