// The tools as a turn runs them: the executors of the real tool table, the stores in a
// temporary folder, the stand-in's gateway and zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>

#include "app/account/session.h"
#include "app/assistant/backend_services.h"
#include "app/assistant/saved_zone_tools.h"
#include "app/assistant/spot_tools.h"
#include "app/assistant/turn_engine.h"
#include "app/tests/auth_fakes.h"
#include "app/tests/captured_events.h"
#include "app/tests/signed_in.h"
#include "app/tests/standin_fixture.h"
#include "app/tests/tool_stores.h"
#include "core/base/number_text.h"
#include "core/spots/spot_book.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

// The real table, with a hook that runs before each call.
class HookedTools final : public ToolDispatcher {
 public:
  // An empty std::function throws when it is called, so the hook is tested first; a test that sets
  // none goes straight to the table. The hook gets the tool's name and has finished before the
  // tool starts, which lets a test change a store between the model's request and the tool's work.
  ToolResult run(const ToolCallContext& context, std::string_view name, const Json& arguments) override {
    if (before) before(name);
    return table.run(context, name, arguments);
  }
  // One table serves each turn of a test, so a limit that starts again with a new turn cannot
  // depend on a fresh table.
  ToolTable table = built_tool_table();
  std::function<void(std::string_view)> before;
};

// The arguments travel as JSON text inside the event, not as a nested object. The id comes back in
// a later request as the output's call_id, the key under which outputs_sent files it, so a test
// gives each call its own id.
Json call_step(const std::string& name, const Json& arguments, const std::string& id) {
  return {{"functionCall", {{"name", name}, {"arguments", to_json_text(arguments)}, {"callId", id}}}};
}

// Adds the closing event that ends a round. The events must already be an array, because push_back
// throws on an object or a plain value. The parameter is a copy, so a list of calls built by the
// test stays as it was.
Json round_of(Json events) {
  events.push_back({{"completed", {{"model", "m"}}}});
  return {{"events", std::move(events)}};
}

// A test fills the stores, scripts the gateway's rounds, calls run once for each turn and then
// reads outputs_sent, the stores and the captured events. Stores, session and sink outlive a turn,
// so a second run in the same test sees what the first one left behind.
class TurnTools : public testing::StandinTest {
 protected:
  // The sign-in dereferences server_, so the base class is set up first.
  void SetUp() override {
    StandinTest::SetUp();
    auth_ = testing::signed_in_auth(*server_);
    assistant_ = testing::open_assistant_stores(folder_.path());
    // A fatal failure in SetUp keeps the test body from running, so the tests may use assistant_
    // without checking it again.
    ASSERT_NE(assistant_, nullptr);
  }

  // Hands over the rounds of the whole test at once. A turn takes them from the front as it asks
  // the gateway, and those it leaves are there for the next turn, so the list has to hold the
  // rounds of each turn in running order.
  static void script(const Json& rounds) {
    server_->control(HttpMethod::post, "/__standin/ai/rounds", Json{{"rounds", rounds}});
  }

  // The tool outputs the gateway received in its requests, by call id.
  static std::map<std::string, Json> outputs_sent() {
    // A call id met again replaces its earlier entry, so an output repeated in a later request is
    // counted once. Requests of all turns so far are read, which is why two turns of one test must
    // not share a call id.
    std::map<std::string, Json> outputs;
    for (const auto& request : server_->requests(backend_service::kAiResponses)) {
      // Two layers of text are undone here: the recorded request body is parsed first, then the
      // output string inside each item, which is itself JSON text. Input items of another type,
      // such as the question, are skipped.
      const Json body = Json::parse(request["body"].get<std::string>());
      for (const Json& item : body["input"]) {
        if (item["type"] == "function_call_output")
          outputs[item["call_id"]] = Json::parse(item["output"].get<std::string>());
      }
    }
    return outputs;
  }

  // Replaces the guide in place while the lock is held, which lasts until the function returns.
  // The hook calls this in the middle of a turn, so the test also depends on the turn not keeping
  // that lock while a tool runs. A failed ASSERT here leaves this helper, not the test that called
  // it.
  void set_guide(const std::string& title) {
    auto guide = make_user_guide(UiLanguage::en, {{"a1", "G", title, "", "", ""}});
    ASSERT_TRUE(guide);
    auto current = assistant_->guide.lock();
    ASSERT_TRUE(current);
    **current = *guide;
  }

  // Each turn gets its own parts and an empty history, so nothing is carried to a second turn
  // except through the stores and the shared members. The caller passes a new turn_id for each
  // turn; the conversation stays the same.
  TurnOutcome run(const std::string& turn_id) {
    PartsCollector parts;
    return run_assistant_turn({.events = events_,
                               .assistant = assistant_.get(),
                               .auth = *auth_,
                               .language = UiLanguage::en,
                               .map = map_,
                               .conversation_id = "conv-1",
                               .turn_id = turn_id,
                               .history = {},
                               .question = "?",
                               .cancel = cancel_,
                               .parts = parts,
                               .tools = tools_});
  }

  // Declared before the stores so that it is destroyed after them: members go in reverse order,
  // and the folder must still exist while the stores inside it close.
  testing::TempFolder folder_;
  std::unique_ptr<AssistantState> assistant_;
  std::unique_ptr<AuthState> auth_;
  MapContext map_;
  std::atomic<bool> cancel_{false};
  HookedTools tools_;
  testing::CapturedEvents sink_;
  // Built from sink_, so it has to be declared after it. The request id given here is the one that
  // appears in the payload text the deletion test compares.
  TurnEvents events_{sink_, "req-1"};
};

// The hook replaces the stored guide before c1 runs, yet c1 still reads "Old", so the turn works
// with the guide it had at its start. c2 shows that this holds across rounds, and c3 that the next
// turn picks up the new one.
TEST_F(TurnTools, AGuideHandedOverDuringATurnWaitsForTheNextTurn) {
  set_guide("Old");
  // Every call hands over a new guide just before it runs.
  tools_.before = [&](std::string_view) { set_guide("New"); };
  const Json read = {{"article_id", "a1"}};
  // The first turn uses three rounds, two with a call and one with plain text, which ends the
  // turn. The last two rounds are left for the second turn.
  script(Json::array({round_of({call_step("app_guide", read, "c1")}), round_of({call_step("app_guide", read, "c2")}),
                      round_of({{{"text", "done"}}}), round_of({call_step("app_guide", read, "c3")}),
                      round_of({{{"text", "done"}}})}));
  ASSERT_TRUE(run("turn-1"));
  // Without the hook, the "New" that c3 reads can only come from the guide handed over during the
  // first turn.
  tools_.before = nullptr;
  ASSERT_TRUE(run("turn-2"));
  const auto outputs = outputs_sent();
  EXPECT_EQ(outputs.at("c1")["title"], "Old");
  EXPECT_EQ(outputs.at("c2")["title"], "Old");
  EXPECT_EQ(outputs.at("c3")["title"], "New");
}

// Traced: d0 to d2 delete A, B and C, and d3 is refused in the same round. d4 is refused one round
// later, so the count runs over the turn and not over the round. Two of the five spots are left,
// and the second turn deletes one of them.
TEST_F(TurnTools, TheFourthDeletionOfATurnIsRefused) {
  std::vector<std::int64_t> ids;
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    SpotInput input;
    input.name = name;
    // All five spots lie at the same point, so name and id are what tells them apart.
    input.lat = 10.0;
    input.lon = 107.0;
    auto spot = create_spot(assistant_->spots, input);
    ASSERT_TRUE(spot);
    ids.push_back(spot->id);
  }
  // An injected note could ask for every spot at once: three go, then the model is told
  // to ask the user. A later turn may delete again.
  Json calls = Json::array();
  // The ids are those the store gave out, so the test does not depend on how the store numbers its
  // spots.
  for (std::size_t i = 0; i < 4; ++i)
    calls.push_back(call_step("delete_fishing_spot", {{"id", ids[i]}}, "d" + std::to_string(i)));
  script(Json::array({round_of(calls), round_of({call_step("delete_fishing_spot", {{"id", ids[4]}}, "d4")}),
                      round_of({{{"text", "asked"}}}),
                      round_of({call_step("delete_fishing_spot", {{"id", ids[4]}}, "d5")}),
                      round_of({{{"text", "done"}}})}));
  ASSERT_TRUE(run("turn-1"));
  auto outputs = outputs_sent();
  EXPECT_EQ(outputs.at("d0"), Json({{"deleted", ids[0]}, {"name", "A"}}));
  EXPECT_EQ(outputs.at("d2"), Json({{"deleted", ids[2]}, {"name", "C"}}));
  EXPECT_EQ(outputs.at("d3"), Json({{"error", std::string(kAskBeforeMoreDeletions)}}));
  EXPECT_EQ(outputs.at("d4"), Json({{"error", std::string(kAskBeforeMoreDeletions)}}));
  const auto payloads = sink_.payloads();
  // One event for each deletion made; the two refused calls send none. The whole payload is
  // compared, so a new member in the event would bring this count to 0.
  EXPECT_EQ(std::count(payloads.begin(), payloads.end(), R"({"kind":"spots_changed","request_id":"req-1"})"), 3);
  EXPECT_EQ(list_spots(assistant_->spots)->size(), 2u);

  ASSERT_TRUE(run("turn-2"));
  // The same spot that d4 was refused: the refusal left it untouched, and the count began again
  // with the new turn.
  EXPECT_EQ(outputs_sent().at("d5"), Json({{"deleted", ids[4]}, {"name", "E"}}));
  EXPECT_EQ(list_spots(assistant_->spots)->size(), 1u);
}

// Two limits meet here. Sixteen calls of a round are run, and ten changes of a turn are made, so
// u0 to u9 succeed, u10 to u15 run but are refused, and u16 and u17 are answered without running.
TEST_F(TurnTools, ARoundRunsSixteenCallsAndATurnChangesTenSpots) {
  SpotInput input;
  input.name = "A";
  input.lat = 10.0;
  input.lon = 107.0;
  auto spot = create_spot(assistant_->spots, input);
  ASSERT_TRUE(spot);
  // Eighteen changes in one round: ten are made, six more are refused by the spot rule,
  // and the last two are not run at all; the model hears why for every one.
  Json calls = Json::array();
  // Each call writes its own index as the depth, so the depth left in the store names the last
  // change that got through.
  for (int i = 0; i < 18; ++i) {
    calls.push_back(call_step("update_fishing_spot", {{"id", spot->id}, {"depth_m", i}}, "u" + std::to_string(i)));
  }
  script(Json::array({round_of(calls), round_of({{{"text", "asked"}}})}));
  ASSERT_TRUE(run("turn-1"));
  auto outputs = outputs_sent();
  // Each call has an output, whether it was made, refused or not run: 10 + 6 + 2 = 18.
  ASSERT_EQ(outputs.size(), 18u);
  EXPECT_EQ(outputs.at("u9")["depth_m"], 9);
  for (int i = 10; i < 16; ++i) {
    EXPECT_EQ(outputs.at("u" + std::to_string(i)), Json({{"error", std::string(kAskBeforeMoreUpdates)}})) << i;
  }
  for (const char* id : {"u16", "u17"}) EXPECT_EQ(outputs.at(id), Json({{"error", std::string(kCallNotRun)}}));
  // Still the depth from u9, so neither the refused calls nor those not run reached the store.
  EXPECT_EQ(list_spots(assistant_->spots)->at(0).depth_m, 9.0);
  const auto payloads = sink_.payloads();
  // A refused call has started like any other, so 10 + 6 give 16 starts; the two calls past the
  // round's limit announce nothing.
  const auto started = std::count_if(payloads.begin(), payloads.end(),
                                     [](const std::string& p) { return p.starts_with(R"({"kind":"tool_start")"); });
  EXPECT_EQ(started, 16);
}

// A 2xx whose body is not what a tool reads is that tool's failure, which the model
// reads as such: never no closures, no species or no saved zones told as the backend's.
// A page or a cut body is the network's: where a tool has words for the server not
// reached, those.
TEST_F(TurnTools, AnAnswerWithoutTheShapeItsToolReadsIsAFailure) {
  const struct {
    const char* name;
    const char* rule;  // the stand-in's answer, at the tool's path
    bool networks;     // not the backend's answer at all
  } bodies[] = {
      {"a sign-in page", R"({"status":200,"contentType":"text/html","body":"<html>Harbour Wi-Fi</html>"})", true},
      {"an empty body", R"({"status":200})", false},
      {"a body cut after its head", R"({"status":200,"json":{"result":[]},"truncate":true})", true},
      {"another service's JSON", R"({"status":200,"json":{"ok":true}})", false},
  };
  // The path is where the tool's request goes and the rule has to sit. Where no failure text is
  // given, the test asks only that the call fails.
  const struct {
    const char* tool;
    const char* path;
    Json arguments;
    std::optional<std::string> failure;                         // none: the zone listing's own words
    std::optional<std::string> network_failure = std::nullopt;  // none: `failure`
  } tools[] = {
      {"get_fishing_closures", "/api/pelora/closures", Json::object(), "unreadable Pelora data"},
      {"get_fishing_conditions",
       "/api/pelora/species/point-summary",
       {{"lat", 10.5}, {"lon", 107.25}},
       "unreadable Pelora data"},
      {"list_fishing_zones", "/api/v1/fishing-zones", Json::object(), std::nullopt},
      {"get_zone_conditions",
       "/api/v1/fishing-zones/z1",
       {{"zone_id", "z1"}},
       "unexpected zone answer",
       "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again."},
  };
  for (const auto& tool : tools) {
    for (const auto& body : bodies) {
      SCOPED_TRACE(std::string(tool.tool) + ", " + body.name);
      // Parsed afresh for each pair, because the path added next belongs to one tool.
      Json rule = Json::parse(body.rule);
      rule["path"] = tool.path;
      server_->script(Json::array({rule}));
      PartsCollector parts;
      const ToolCallContext context{.language = UiLanguage::en,
                                    .assistant = assistant_.get(),
                                    .auth = auth_.get(),
                                    .map = &map_,
                                    .parts = parts,
                                    .events = events_,
                                    .cancel = &cancel_};
      const ToolResult result = tools_.run(context, tool.tool, tool.arguments);
      // The network's words apply only if the body is not the backend's and the tool has such
      // words. The sign-in page gives get_zone_conditions "Cannot reach the Pelora server…" but
      // get_fishing_closures still "unreadable Pelora data".
      const std::optional<std::string>& failure =
          body.networks && tool.network_failure ? tool.network_failure : tool.failure;
      if (result.ok()) {
        // Not fatal, so the remaining pairs are still tried after one wrong success.
        ADD_FAILURE() << "a success: " << result->summary;
      } else if (failure) {
        EXPECT_EQ(result.error(), *failure);
      }
    }
  }
}

class ZoneTool : public TurnTools {
 protected:
  // Calls the executor directly rather than through the table, so that a test can choose the
  // language and the session, including one that is signed out.
  ToolResult list(UiLanguage language, AuthState* auth) {
    PartsCollector parts;
    return list_fishing_zones({.language = language,
                               .assistant = assistant_.get(),
                               .auth = auth,
                               .map = &map_,
                               .parts = parts,
                               .events = events_},
                              Json::object());
  }
};

// Sixty zones come in and the first fifty go out in their order; count tells how many are listed,
// not how many the account has.
TEST_F(ZoneTool, ListsTheAccountsZones) {
  Json zones = Json::array();
  for (int i = 0; i < 60; ++i) zones.push_back({{"id", "zone_" + std::to_string(i)}, {"name", "Z"}});
  // The fullest zone: a numeric id, a name by language, long decimals, a note in the metadata and
  // a summary with content.
  zones[0] = {{"id", 17},
              {"name", {{"vi", "Bãi"}}},
              {"areaKm2", 12.345},
              {"centroidLat", 10.123456},
              {"centroidLon", 107.5},
              {"metadata", {{"note", "mực đêm"}}},
              {"updatedAt", "2026-03-01T00:00:00Z"},
              {"latestSummary", {{"x", 1}}}};
  // The sparse one: a null summary counts as none, an area written as text is not taken as a
  // number, and a latitude without a longitude makes no centre.
  zones[1] = {{"id", "zone_a"}, {"latestSummary", nullptr}, {"areaKm2", "12"}, {"centroidLat", 10.0}};
  server_->script(Json::array(
      {{{"method", "GET"}, {"path", "/api/v1/fishing-zones"}, {"status", 200}, {"json", {{"result", zones}}}}}));
  ZoneContext attached;
  attached.id = "zone_a";
  // Carries the id of the second zone, so that entry alone is expected to be marked as attached.
  map_.zone = attached;

  auto listed = list(UiLanguage::zh_cn, auth_.get());
  ASSERT_TRUE(listed) << listed.error();
  const Json& out = listed->output;
  EXPECT_EQ(out["count"], 50);
  EXPECT_EQ(out["zones"].size(), 50u);
  EXPECT_EQ(out["zones"][49]["id"], "zone_49");
  EXPECT_EQ(listed->summary, "50 个已保存的渔区");
  // The id 17 becomes text, 12.345 km² becomes 12.3, and 10.123456 is kept to five decimals as
  // 10.12346. In degrees and minutes, 0.123456 × 60 = 7.407, written 07.41'.
  EXPECT_EQ(out["zones"][0], Json::parse(R"({"area_km2":12.3,"attached_to_chat":false,
      "centre":{"lat":10.12346,"lon":107.5,"position_dm":"10°07.41'N 107°30.00'E"},"has_summary":true,"id":"17",
      "name":{"vi":"Bãi"},"note":"mực đêm","updated_at":"2026-03-01T00:00:00Z"})"));
  EXPECT_EQ(out["zones"][1], Json::parse(R"({"area_km2":null,"attached_to_chat":true,"centre":null,
      "has_summary":false,"id":"zone_a","name":null,"note":null,"updated_at":null})"));

  // A drawn zone is not one of the saved ones, whatever id it carries.
  map_.zone->drawn = true;
  EXPECT_EQ(fishing_zones_output(zones, std::nullopt)["zones"][1]["attached_to_chat"], false);
  EXPECT_EQ(fishing_zones_output(Json::array(), std::nullopt), Json({{"count", 0}, {"zones", Json::array()}}));
}

// Three states in turn: an account without zones, which is a success with an empty list, the same
// account after one zone was created, and no session at all.
TEST_F(ZoneTool, TheStandInsZonesAndTheWayWithoutASession) {
  auto empty = list(UiLanguage::vi, auth_.get());
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(empty->output, Json({{"count", 0}, {"zones", Json::array()}}));
  EXPECT_EQ(empty->summary, "0 vùng đã lưu");

  const Json ring =
      Json::array({{{"lng", 104.8}, {"lat", 8.4}}, {{"lng", 104.9}, {"lat", 8.4}}, {{"lng", 104.9}, {"lat", 8.5}}});
  // Sent with the session the tool will use, so the new zone belongs to the account that is listed
  // next.
  auto created =
      authorized_request(*auth_, HttpMethod::post, "/api/v1/fishing-zones",
                         Json{{"name", "Hòn Khoai"}, {"coordinates", ring}, {"metadata", {{"note", "mực"}}}});
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 201);
  auto listed = list(UiLanguage::en, auth_.get());
  ASSERT_TRUE(listed) << listed.error();
  ASSERT_EQ(listed->output["count"], 1);
  const Json& zone = listed->output["zones"][0];
  EXPECT_EQ(zone["id"], created->json["result"]["id"]);
  EXPECT_EQ(zone["name"], "Hòn Khoai");
  EXPECT_EQ(zone["note"], "mực");
  EXPECT_EQ(zone["has_summary"], false);
  // The expected value is the server's own centroid rounded to five places, so the test does not
  // repeat how the server finds it.
  EXPECT_EQ(zone["centre"]["lat"], round_half_away(created->json["result"]["centroidLat"].get<double>(), 5));
  // The ring is a right triangle with legs of 0.1 degree, about 11 km each, so roughly 60 km².
  EXPECT_GT(zone["area_km2"].get<double>(), 50.0);
  EXPECT_EQ(listed->summary, "1 saved zones");

  // A separate session state over an empty credential entry; the signed-in one of the fixture is
  // left alone.
  AuthState signed_out(std::make_shared<testing::MemoryCredentialEntry>());
  auto refused = list(UiLanguage::en, &signed_out);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Sign in to your Pelora account to use saved fishing zones.");
}

}  // namespace
}  // namespace pelora
