/*
 * Follows a model's tool call from the catalogue it is offered to the answer it gets back,
 * checking the exact JSON on the way. A call passes through bounds on size, depth and id, then a
 * name check, then an executor; its result goes three ways, as an output item for the model, a
 * part kept in the stored answer, and start and end events for the page. A fake executor records
 * what reaches it, which lets the tests tell a call that was stopped from one that ran and failed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/assistant/tool_arguments.h"
#include "app/assistant/tool_calls.h"
#include "app/assistant/tool_catalogue.h"
#include "app/tests/captured_events.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

// Read as binary so that line ends are compared as they are. A file that cannot be opened gives an
// empty text, which shows up as a failed comparison.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Guards the whole request form, descriptions included: a change to a tool definition fails here
// until the golden file is changed with it.
TEST(ToolCatalogue, TravelsExactlyAsTheGoldenFile) {
  const std::string golden_path = std::string(PELORA_TEST_DATA) + "/tool_catalogue.json";
  const std::string actual = tool_request_form(build_tool_definitions()).dump(2) + "\n";
  // With the variable set, the file is rewritten before it is read, so the comparison then passes.
  // The stream is a temporary that closes at the end of this statement; a named one could still
  // hold unwritten text when read_file() opens the file.
  if (std::getenv("PELORA_UPDATE_GOLDEN") != nullptr) std::ofstream(golden_path, std::ios::binary) << actual;
  EXPECT_EQ(actual, read_file(golden_path));
}

TEST(ToolCatalogue, KeepsCatalogueOrderWithKeysAscendingInside) {
  const Json definitions = build_tool_definitions();
  // An assertion, because the loop below indexes both lists by the same number.
  ASSERT_EQ(definitions.size(), kToolNames.size());
  for (std::size_t i = 0; i < kToolNames.size(); ++i) EXPECT_EQ(definitions[i]["name"], kToolNames[i]);
  const std::string text = to_json_text(definitions);
  EXPECT_TRUE(text.starts_with(R"([{"description":"Current own-vessel position)")) << text.substr(0, 80);
  EXPECT_NE(text.find(R"("input_schema":{"additionalProperties":false,"properties":{},"type":"object"},)"
                      R"("name":"get_own_vessel_position"})"),
            std::string::npos);
  // The request form renames input_schema to parameters and adds the type "function"; the
  // definition itself has neither.
  const std::string request = to_json_text(tool_request_form(definitions)[0]);
  EXPECT_TRUE(request.starts_with(R"({"description":)"));
  EXPECT_NE(request.find(R"(,"name":"get_own_vessel_position","parameters":{)"), std::string::npos);
  EXPECT_TRUE(request.ends_with(R"(,"type":"function"})"));
  EXPECT_TRUE(is_catalogue_tool("show_map"));
  // Names are matched with case, so a near miss is no catalogue tool.
  EXPECT_FALSE(is_catalogue_tool("Show_Map"));
}

// The readers answer nothing for a value of the wrong type and never convert it: "4" is no number,
// true is not 1, and 3 is no text.
TEST(ToolArguments, TextAndNumberReaders) {
  const Json args = Json::parse(R"({"blank":"  \n ","place":"  Hạ Long ","n":3,"f":2.5,"s":"4","b":true})");
  EXPECT_EQ(text_arg(args, "blank", 10), std::nullopt);
  // Trimmed first, then cut to four characters, not bytes: "Hạ L" takes six bytes in UTF-8.
  EXPECT_EQ(text_arg(args, "place", 4), "Hạ L");
  EXPECT_EQ(text_arg(args, "n", 4), std::nullopt);
  EXPECT_EQ(text_arg(args, "missing", 4), std::nullopt);
  EXPECT_EQ(number_arg(args, "n"), 3.0);
  EXPECT_EQ(number_arg(args, "f"), 2.5);
  EXPECT_EQ(number_arg(args, "s"), std::nullopt);
  EXPECT_EQ(number_arg(args, "b"), std::nullopt);
  // Arguments that are not an object read as if the key were absent.
  EXPECT_EQ(number_arg(Json::array(), "n"), std::nullopt);
}

// Decides what a person reads when a tool fails: the tool's own message if it suits the language,
// else a fixed text for that tool, or a general one for an unknown name. "missing lat" reaches an
// English reader, while a Vietnamese one gets the fixed sentence. Messages shown have their runs
// of white space, line breaks included, reduced to one space.
TEST(ToolFailureSummary, PicksBetweenTheMessageAndTheFixedText) {
  // The one Vietnamese letter is character 252, beyond the cut at 200, so the choice has to be
  // made on the whole message before it is shortened.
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

// Members are kept in order while the budget lasts. At 40 the array stops after 11 with 39 bytes
// in all, since "12," would make 42. The mark for dropped members may go past the budget: 0 still
// gives 13 bytes. An empty object has lost nothing and gets no mark.
TEST(ShortenedArguments, KeepWhatFitsAndMarkTheRest) {
  Json numbers = Json::array();
  for (int i = 0; i < 100; ++i) numbers.push_back(i);
  std::string long_name;
  for (int i = 0; i < 100; ++i) long_name += "ư";
  const Json small = {{"name", "Bãi Đá"}, {"lat", 10.5}};
  struct Case {
    Json arguments;
    std::size_t budget;
    std::string shortened;
  } cases[] = {
      {small, 1000, to_json_text(small)},
      {{{"name", long_name}}, 41, R"({"name":")" + long_name.substr(0, 22) + R"(…"})"},
      {{{"a", numbers}}, 40, R"({"a":[0,1,2,3,4,5,6,7,8,9,10,11,"…"]})"},
      {{{"a", 1}, {"b", std::string(100, 'x')}, {"c", 3}}, 30, R"({"a":1,"b":"xxxxxxxxx…","…":"…"})"},
      {{{"a", 1}, {"b", 2}}, 0, R"({"…":"…"})"},
      {Json::object(), 0, "{}"},
  };
  for (const auto& c : cases) {
    const std::string shortened = to_json_text(shortened_arguments(c.arguments, c.budget));
    EXPECT_EQ(shortened, c.shortened) << c.budget;
    // These bytes are U+FFFD, the replacement character for broken UTF-8. The name case could
    // produce it: its letters take two bytes each, and the 22 bytes kept are eleven whole ones.
    EXPECT_EQ(shortened.find("\xEF\xBF\xBD"), std::string::npos) << "half a character";
  }
}

// Stands in for the executors. It has one way to fail, show_on_map without lat, which also reveals
// when arguments were emptied on the way.
class FakeTools final : public ToolDispatcher {
 public:
  ToolResult run(const ToolCallContext&, std::string_view name, const Json& arguments) override {
    // Recorded before the failure check, so a call that fails still counts as having reached the
    // executor.
    seen.push_back(arguments);
    if (name == "show_on_map" && !arguments.contains("lat")) return fail("missing lat");
    // The keys are given out of order, and one value is not ASCII, to show that the output text is
    // sorted and keeps its letters unescaped.
    return ToolSuccess{Json{{"zeta", 1}, {"alpha", "ở"}}, "Done"};
  }
  std::vector<Json> seen;
};

class ToolCall : public ::testing::Test {
 protected:
  // Returns just what the model gets; tests that need the ok flag call handle_tool_call()
  // themselves.
  Json call(const Json& call) { return handle_tool_call(context_, tools_, call).output_item; }

  FakeTools tools_;
  PartsCollector parts_;
  testing::CapturedEvents sink_;
  // Members are initialised in the order they are declared, so the sink comes before the events
  // that write to it, and context_, which takes parts_ and events_, comes last.
  TurnEvents events_{sink_, "req-9"};
  ToolCallContext context_{.language = UiLanguage::en, .parts = parts_, .events = events_};
};

TEST_F(ToolCall, SuccessRecordsThePartAnnouncesItAndAnswersTheOutput) {
  const Json item = call(
      {{"type", "function_call"}, {"name", "get_own_vessel_position"}, {"call_id", "c1"}, {"arguments", R"({"x":1})"}});
  // The output is JSON text inside a JSON string, hence the escaped quotes.
  EXPECT_EQ(to_json_text(item), R"({"call_id":"c1","output":"{\"alpha\":\"ở\",\"zeta\":1}",)"
                                R"("type":"function_call_output"})");
  EXPECT_EQ(to_json_text(parts_.parts()),
            R"([{"id":"c1","input":{"x":1},"name":"get_own_vessel_position","state":"ok","summary":"Done",)"
            R"("type":"tool"}])");
  // Start comes before end. Events keep a written key order that begins with the kind, unlike the
  // parts above, whose keys are sorted.
  EXPECT_EQ(
      sink_.payloads(),
      (std::vector<std::string>{
          R"({"kind":"tool_start","request_id":"req-9","id":"c1","name":"get_own_vessel_position","input":{"x":1}})",
          R"({"kind":"tool_end","request_id":"req-9","id":"c1","name":"get_own_vessel_position","ok":true,"summary":"Done"})"}));
}

TEST_F(ToolCall, MalformedArgumentsBecomeTheEmptyObject) {
  // A text that is not JSON, JSON that is not an object, and null are treated alike: the tool runs
  // with {} and its own complaint goes back to the model. A call with no arguments key, below,
  // does the same.
  for (const Json& arguments : {Json("not json"), Json("[1,2]"), Json(nullptr)}) {
    const Json item = call({{"name", "show_on_map"}, {"call_id", "c2"}, {"arguments", arguments}});
    EXPECT_EQ(item["output"], R"({"error":"missing lat"})");
  }
  call({{"name", "show_on_map"}, {"call_id", "c3"}});
  for (const Json& seen : tools_.seen) EXPECT_EQ(seen, Json::object());
  EXPECT_EQ(parts_.parts().back()["state"], "error");
  EXPECT_EQ(parts_.parts().back()["summary"], "missing lat");
}

TEST_F(ToolCall, ANameOutsideTheCatalogueNeverReachesAnExecutor) {
  // The model is told the name it used, while the page gets a general sentence. The attempt is
  // still kept as a step, unlike a call past the bounds.
  const Json item = call({{"name", "Show_Map"}, {"call_id", "c4"}, {"arguments", "{}"}});
  EXPECT_EQ(item["output"], R"({"error":"unknown tool Show_Map"})");
  EXPECT_TRUE(tools_.seen.empty());
  EXPECT_EQ(parts_.parts().back()["summary"], "This step could not be done");
}

TEST_F(ToolCall, ACatalogueToolWithoutExecutorAnswersUnknownTool) {
  // An empty table: the name passes the catalogue check and fails at the lookup, and the model
  // hears the same words as for an unknown name.
  ToolTable table({});
  const Json item = handle_tool_call(context_, table, {{"name", "list_fishing_spots"}, {"call_id", "c5"}}).output_item;
  EXPECT_EQ(item["output"], R"({"error":"unknown tool list_fishing_spots"})");
  EXPECT_EQ(parts_.parts().back()["state"], "error");
}

// An object whose one member nests arrays until the whole is `depth` levels deep.
std::string nested_arguments(std::size_t depth) {
  // The object itself is the first level, so depth - 1 arrays follow: depth 3 gives {"a":[[]]}.
  return R"({"a":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

TEST_F(ToolCall, ACallPastTheBoundsIsNotRunAndTheModelHearsWhy) {
  // The wrapping takes 8 bytes, six before the text and two after it, which brings the whole to
  // exactly kMaxArgumentBytes.
  const std::string at_size_limit = R"({"q":")" + std::string(kMaxArgumentBytes - 8, 'x') + R"("})";
  ASSERT_EQ(at_size_limit.size(), kMaxArgumentBytes);
  const std::string id_at_limit(kMaxCallIdBytes, 'c');
  // The size, depth and id bounds are tried at the limit, which runs, and just past it, which does
  // not. The limits themselves are therefore allowed values.
  struct Case {
    std::string name;
    std::string id;
    std::string arguments;
    std::string_view reason;  // empty: the call runs
  } cases[] = {
      {"list_fishing_spots", "c1", R"({"q":")" + std::string(kMaxArgumentBytes, 'x') + R"("})", kArgumentsTooLong},
      {"list_fishing_spots", "c2", at_size_limit, {}},
      {"list_fishing_spots", "c3", nested_arguments(kMaxArgumentDepth + 1), kArgumentsTooDeep},
      {"list_fishing_spots", "c4", nested_arguments(127), kArgumentsTooDeep},
      {"list_fishing_spots", "c5", nested_arguments(kMaxArgumentDepth), {}},
      {"list_fishing_spots", id_at_limit + "c", "{}", kCallIdTooLong},
      {"list_fishing_spots", id_at_limit, "{}", {}},
      {std::string(kMaxToolNameBytes + 1, 'n'), "c6", "{}", kToolNameTooLong},
  };
  for (const auto& c : cases) {
    // Counted before each call, because the cases that run add parts, events and recorded
    // arguments of their own.
    const std::size_t parts = parts_.parts().size();
    const std::size_t events = sink_.payloads().size();
    const std::size_t runs = tools_.seen.size();
    const ToolCallOutcome outcome = handle_tool_call(
        context_, tools_, {{"type", "function_call"}, {"name", c.name}, {"call_id", c.id}, {"arguments", c.arguments}});
    // Even a refused call is answered under its id, so the model can match the two; an id within
    // the bound comes through unchanged.
    EXPECT_EQ(outcome.output_item["call_id"], shortened_id(c.id, kMaxCallIdBytes));
    if (c.reason.empty()) {
      EXPECT_TRUE(outcome.ok) << c.id;
      EXPECT_EQ(tools_.seen.size(), runs + 1) << c.id;
      EXPECT_EQ(tools_.seen.back(), Json::parse(c.arguments)) << c.id;
      continue;
    }
    // Not run: the model reads why; the page and the stored answer see nothing of it.
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.output_item["output"], to_json_text(Json{{"error", std::string(c.reason)}})) << c.id;
    EXPECT_EQ(tools_.seen.size(), runs) << c.id;
    EXPECT_EQ(parts_.parts().size(), parts) << c.id;
    EXPECT_EQ(sink_.payloads().size(), events) << c.id;
  }
}

// Arguments must arrive as JSON text. The last case holds a lat and would satisfy the tool if it
// were read, yet it is refused like the rest. Null is the exception, taken as empty arguments in
// the test above.
TEST_F(ToolCall, ArgumentsThatAreNotATextAreNeverRead) {
  Json wide = Json::array();
  for (int i = 0; i < 1000; ++i) wide.push_back({{"lat", i}});
  for (const Json& arguments : {Json(7), Json(true), wide, Json{{"lat", 10}, {"lon", 106}}}) {
    const ToolCallOutcome outcome =
        handle_tool_call(context_, tools_, {{"name", "show_on_map"}, {"call_id", "c1"}, {"arguments", arguments}});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.output_item["output"], to_json_text(Json{{"error", std::string(kArgumentsNotText)}}));
  }
  EXPECT_TRUE(tools_.seen.empty());
  EXPECT_TRUE(parts_.parts().empty());
  EXPECT_TRUE(sink_.payloads().empty());
}

TEST(CallIds, AnOverlongIdIsShortenedWithinItsBoundAndTellsLongIdsApart) {
  EXPECT_EQ(shortened_id("call_1", 8), "call_1");
  const std::string a = std::string(300, 'x') + "a";
  const std::string b = std::string(300, 'x') + "b";
  EXPECT_EQ(shortened_id(a, kMaxCallIdBytes).size(), kMaxCallIdBytes);
  EXPECT_TRUE(shortened_id(a, kMaxCallIdBytes).starts_with("xxxx"));
  // The two ids differ in their last character alone, far behind the part that is kept, so the
  // shortened form has to depend on the whole id.
  EXPECT_NE(shortened_id(a, kMaxCallIdBytes), shortened_id(b, kMaxCallIdBytes));
  EXPECT_EQ(shortened_id(a, kMaxCallIdBytes), shortened_id(a, kMaxCallIdBytes));
  // Never cut inside a character.
  const std::string accents = std::string(1, 'x') + [] {
    std::string s;
    for (int i = 0; i < 200; ++i) s += "đ";
    return s;
  }();
  // The leading x puts the two-byte letters at odd offsets. A cut may therefore have to stop a
  // byte early, which is why the size is checked as at most the bound.
  const std::string cut = shortened_id(accents, kMaxCallIdBytes);
  EXPECT_LE(cut.size(), kMaxCallIdBytes);
  EXPECT_TRUE(is_valid_utf8(cut));

  // Within a turn every call keeps an id of its own, the same call twice included.
  TurnCallIds ids;
  const Json call_a = {{"call_id", a}};
  const std::string first = ids.carried(call_a).value();
  // shortened_id() gives equal results for equal ids, so it is ids that must remember what it
  // handed out and make the second one different.
  const std::string again = ids.carried(call_a).value();
  EXPECT_NE(first, again);
  EXPECT_LE(again.size(), kMaxCallIdBytes);
  EXPECT_EQ(ids.carried({{"call_id", "c1"}}), "c1");
  // Without a call_id there is nothing to carry, and none is invented.
  EXPECT_EQ(ids.carried({{"name", "x"}}), std::nullopt);
}

TEST_F(ToolCall, LongArgumentsRunWholeWhileTheStepKeepsAShortCopy) {
  Json arguments = {{"name", "Bãi Đá"}, {"points", Json::array()}};
  // Ten thousand single digits with their commas make about 20,000 bytes: far more than a step
  // shows, but kMaxArgumentBytes must stay above it for the call to run.
  for (int i = 0; i < 10000; ++i) arguments["points"].push_back(i % 10);
  call({{"name", "save_fishing_spot"}, {"call_id", "c1"}, {"arguments", to_json_text(arguments)}});
  ASSERT_EQ(tools_.seen.size(), 1u);
  EXPECT_EQ(tools_.seen[0], arguments);

  const Json& input = parts_.parts().back()["input"];
  EXPECT_LE(to_json_text(input).size(), kShownArgumentBytes);
  // The lower bound shows that the copy fills its budget to within 64 bytes instead of dropping
  // the long array outright.
  EXPECT_GT(to_json_text(input).size(), kShownArgumentBytes - 64);
  EXPECT_EQ(input["name"], "Bãi Đá");
  EXPECT_EQ(input["points"].back(), "…");
  // The first payload is the start event, which carries the same short copy as the stored part.
  const Json started = Json::parse(sink_.payloads().front());
  EXPECT_EQ(started["input"], input);

  // Once the answer holds all it may keep, a step keeps no input at all.
  push_artifact_part(parts_, {{"blob", std::string(kMaxKeptPartBytes, 'x')}});
  // The blob's text alone is kMaxKeptPartBytes long and the step above is kept too, so the room
  // has to stop at zero.
  EXPECT_EQ(parts_.room(), 0u);
  call({{"name", "save_fishing_spot"}, {"call_id", "c2"}, {"arguments", R"({"name":"B"})"}});
  EXPECT_EQ(tools_.seen.back(), Json({{"name", "B"}}));
  // The same form that shortened_arguments() gives for a budget of 0. The executor has still
  // received the full arguments.
  EXPECT_EQ(parts_.parts().back()["input"], Json({{"…", "…"}}));
}

}  // namespace
}  // namespace pelora
