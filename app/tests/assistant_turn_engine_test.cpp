#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>

#include "app/assistant/backend_services.h"
#include "app/assistant/fishing_conditions.h"
#include "app/assistant/gateway_round.h"
#include "app/assistant/gateway_stream.h"
#include "app/assistant/tool_arguments.h"
#include "app/assistant/tool_catalogue.h"
#include "app/assistant/turn_engine.h"
#include "app/assistant/turn_input.h"
#include "app/tests/captured_events.h"
#include "app/tests/signed_in.h"
#include "app/tests/standin_fixture.h"
#include "app/tests/tool_stores.h"
#include "core/base/unicode_text.h"
#include "core/chat/chat_id.h"
#include "core/spots/spot_book.h"
#include "core/spots/spot_validation.h"

namespace pelora {
namespace {

// Records the calls it runs; `during` runs inside each call (a cancel while a tool runs).
class FakeTools final : public ToolDispatcher {
 public:
  ToolResult run(const ToolCallContext& context, std::string_view name, const Json& arguments) override {
    names.emplace_back(name);
    if (during) during();
    if (failure) return fail(failure(arguments));
    if (output) return ToolSuccess{output(arguments), "ok"};
    if (real != nullptr) return real->run(context, name, arguments);
    return ToolSuccess{Json{{"tool", std::string(name)}}, "ok"};
  }
  std::vector<std::string> names;
  std::function<void()> during;
  std::function<Json(const Json& arguments)> output;          // in place of the short output
  std::function<std::string(const Json& arguments)> failure;  // the call fails with this message
  ToolDispatcher* real = nullptr;                             // runs each call once it is recorded
};

Json call_step(const std::string& name, const std::string& id) {
  return {{"functionCall", {{"name", name}, {"arguments", "{}"}, {"callId", id}}}};
}

Json round_of(Json events) { return {{"events", std::move(events)}}; }

class TurnEngine : public testing::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    auth_ = testing::signed_in_auth(*server_);
  }

  static void script(const Json& rounds) {
    server_->control(HttpMethod::post, "/__standin/ai/rounds", Json{{"rounds", rounds}});
  }
  static Json bodies() {
    Json out = Json::array();
    for (const auto& request : server_->requests(backend_service::kAiResponses)) {
      out.push_back(Json::parse(request["body"].get<std::string>()));
    }
    return out;
  }

  TurnOutcome run(std::vector<HistoryEntry> history = {}, UiLanguage language = UiLanguage::en) {
    TurnInputs inputs{.events = events_,
                      .assistant = assistant_,
                      .auth = *auth_,
                      .language = language,
                      .map = map_,
                      .conversation_id = "conv-1",
                      .turn_id = "turn-1",
                      .history = std::move(history),
                      .question = question_,
                      .cancel = cancel_,
                      .parts = parts_,
                      .tools = tools_};
    return run_assistant_turn(inputs);
  }

  AssistantState* assistant_ = nullptr;  // the stores the real tools read
  std::string question_ = "Where is the fish?";
  std::unique_ptr<AuthState> auth_;
  MapContext map_;
  std::atomic<bool> cancel_{false};
  PartsCollector parts_;
  FakeTools tools_;
  testing::CapturedEvents sink_;
  TurnEvents events_{sink_, "req-1"};
};

TEST(TurnHistory, NormalizesAsATable) {
  using H = std::vector<HistoryEntry>;
  const std::string long_text(8001, 'x');
  struct Case {
    H history;
    H sent;
  } cases[] = {
      {{{"assistant", "a0"}, {"user", "u1"}, {"assistant", "a1"}, {"user", "u2"}},
       {{"user", "u1"}, {"assistant", "a1"}}},
      {{{"user", "a"}, {"user", "b"}, {"assistant", "c"}}, {{"user", "a\n\nb"}, {"assistant", "c"}}},
      {{{"user", "a"}, {"error", "boom"}, {"user", "b"}, {"assistant", "  "}, {"assistant", "c"}},
       {{"user", "a\n\nb"}, {"assistant", "c"}}},
      {{{"assistant", "only"}}, {}},
      {{{"user", "q"}, {"assistant", long_text}}, {{"user", "q"}, {"assistant", std::string(8000, 'x') + "…"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(normalized_history(c.history), c.sent);

  H thirty;
  for (int i = 0; i < 30; ++i) thirty.push_back({i % 2 == 0 ? "user" : "assistant", std::to_string(i)});
  const H sent = normalized_history(thirty);
  ASSERT_EQ(sent.size(), 24u);
  EXPECT_EQ(sent.front().text, "6");
  EXPECT_EQ(sent.back().text, "29");
}

TEST_F(TurnEngine, SendsContextHistoryAndQuestionWithTheCatalogue) {
  script(Json::array({round_of({{{"text", "Cá ở đây"}}, {{"completed", {{"model", "m-1"}}}}})}));
  auto outcome = run({{"assistant", "hello"}, {"user", "q1"}, {"assistant", "a1"}, {"user", "dangling"}});
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome->model, "m-1");
  EXPECT_EQ(outcome->stop_reason, "completed");
  EXPECT_FALSE(outcome->cancelled);
  const Json sent = bodies();
  ASSERT_EQ(sent.size(), 1u);
  const Json& input = sent[0]["input"];
  ASSERT_EQ(input.size(), 4u);
  EXPECT_EQ(input[0]["role"], "developer");
  EXPECT_NE(input[0]["content"].get<std::string>().find("Interface language: English (en)."), std::string::npos);
  EXPECT_EQ(input[1], Json::parse(R"({"type":"message","role":"user","content":"q1"})"));
  EXPECT_EQ(input[2], Json::parse(R"({"type":"message","role":"assistant","content":"a1"})"));
  EXPECT_EQ(input[3], Json::parse(R"({"type":"message","role":"user","content":"Where is the fish?"})"));
  EXPECT_EQ(sent[0]["tools"].size(), 15u);
  EXPECT_EQ(sent[0]["tools"][14]["name"], "propose_map_view");
}

TEST_F(TurnEngine, AModelThatAlwaysCallsAToolGetsEightRequests) {
  Json rounds = Json::array();
  for (int i = 0; i < 9; ++i) {
    rounds.push_back(round_of({{{"text", "r" + std::to_string(i) + " "}},
                               call_step("get_own_vessel_position", "c" + std::to_string(i)),
                               {{"incomplete", i == 7 ? "max_output_tokens" : "tool_use"}}}));
  }
  script(rounds);
  auto outcome = run();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(tools_.names.size(), 8u);
  const Json sent = bodies();
  ASSERT_EQ(sent.size(), 8u);
  // Each request resends the whole input: the previous call and its output were appended.
  const Json& last = sent[7]["input"];
  EXPECT_EQ(last.size(), 2u + 2u * 7u);
  EXPECT_EQ(last[last.size() - 1]["type"], "function_call_output");
  EXPECT_EQ(last[last.size() - 1]["call_id"], "c6");
  EXPECT_EQ(last[last.size() - 1]["output"], R"({"tool":"get_own_vessel_position"})");
  EXPECT_EQ(last[last.size() - 2]["type"], "function_call");
  // The eighth round's stop reason stands, and its note closes the answer.
  EXPECT_EQ(outcome->stop_reason, "max_output_tokens");
  EXPECT_TRUE(answer_text(parts_.parts()).ends_with("r7\n\n_(The answer was cut off because it was too long.)_"));
  EXPECT_EQ(
      sink_.payloads().back(),
      R"({"kind":"text_delta","request_id":"req-1","text":"\n\n_(The answer was cut off because it was too long.)_"})");
}

TEST_F(TurnEngine, TheLengthNoteComesInTheQuestionsLanguage) {
  script(Json::array({round_of({{{"text", "Dài"}}, {{"incomplete", "max_output_tokens"}}})}));
  ASSERT_TRUE(run({}, UiLanguage::vi).ok());
  EXPECT_EQ(parts_.parts().back()["text"], "Dài\n\n_(Câu trả lời bị cắt vì quá dài.)_");
}

TEST_F(TurnEngine, AnAnswerPastItsBoundEndsCutWithoutRunningItsCalls) {
  const std::string half(kMaxTurnTextBytes / 2, 'x');
  script(Json::array(
      {round_of({{{"text", "a"}}, call_step("get_own_vessel_position", "c1"), {{"completed", Json::object()}}}),
       round_of({call_step("get_own_vessel_position", "c2"),
                 {{"text", half}},
                 {{"text", half}},
                 {{"completed", Json::object()}}}),
       round_of({{{"text", "never asked"}}, {{"completed", Json::object()}}})}));
  auto outcome = run();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(tools_.names, std::vector<std::string>{"get_own_vessel_position"});  // c1 only
  EXPECT_EQ(bodies().size(), 2u);
  EXPECT_EQ(outcome->stop_reason, "max_output_tokens");
  EXPECT_TRUE(answer_text(parts_.parts()).ends_with("\n\n_(The answer was cut off because it was too long.)_"));
  EXPECT_LT(parts_.text_bytes(), kMaxTurnTextBytes);  // the piece that passed it was dropped
}

TEST_F(TurnEngine, ACallRefusedGoesBackRebuiltWithoutItsBulkAndStillPairsWithItsOutput) {
  const std::string huge = R"({"q":")" + std::string(kMaxArgumentBytes, 'x') + R"("})";
  std::string deep;
  for (std::size_t i = 0; i <= kMaxArgumentDepth; ++i) deep += "[";
  deep.insert(0, R"({"q":)");
  for (std::size_t i = 0; i <= kMaxArgumentDepth; ++i) deep += "]";
  deep += "}";
  Json wide = Json::array();
  for (int i = 0; i < 20000; ++i) wide.push_back(Json::object());
  // Two ids of 200 KiB that differ only at their end, and one equal to the first's
  // shortened form, sent before it.
  const std::string long_a = std::string(200 * 1024, 'i') + "a";
  const std::string long_b = std::string(200 * 1024, 'i') + "b";
  const std::string long_name = "list_fishing_spots" + std::string(kMaxToolNameBytes, 'n');
  const auto call = [](const std::string& id, const Json& arguments, const std::string& name = "list_fishing_spots") {
    return Json{{"functionCall", {{"name", name}, {"arguments", arguments}, {"callId", id}}}};
  };
  // A call item with members no function call has, which go nowhere.
  const Json padded_item = {{"type", "function_call"},           {"call_id", "padded"},
                            {"name", "list_fishing_spots"},      {"arguments", "{}"},
                            {"extra", std::string(100000, 'p')}, {"status", "completed"}};
  const Json padded = {
      {"raw",
       "data: " + Json{{"type", "response.output_item.done"}, {"output_index", 9}, {"item", padded_item}}.dump() +
           "\n\n"}};
  script(Json::array({round_of({call("big", huge),
                                call("deep", deep),
                                call("fine", R"({"q":"reef"})"),
                                call("array", wide),
                                call("object", {{"q", "reef"}}),
                                call("null", nullptr),
                                call(shortened_id(long_a, kMaxCallIdBytes), "{}"),
                                call(long_a, wide),
                                call(long_b, "{}"),
                                call("named", "{}", long_name),
                                padded,
                                {{"completed", Json::object()}}}),
                      round_of({{{"text", "Done"}}, {{"completed", Json::object()}}})}));
  ASSERT_TRUE(run().ok());
  // "fine", "null" (no arguments: {}), the one whose id only looks shortened, and "padded".
  EXPECT_EQ(tools_.names.size(), 4u);
  const Json sent = bodies();
  ASSERT_EQ(sent.size(), 2u);
  // The catalogue and eleven calls with their outputs; the gateway sent over 700 KiB.
  EXPECT_LT(sent[1].dump().size(), 24u * 1024u);

  std::map<std::string, Json> calls;
  std::map<std::string, std::string> outputs;
  for (const auto& item : sent[1]["input"]) {
    if (item["type"] == "function_call") {
      EXPECT_TRUE(calls.emplace(item["call_id"], item).second) << "two calls share the id " << item["call_id"];
    } else if (item["type"] == "function_call_output") {
      EXPECT_TRUE(
          outputs.emplace(item["call_id"], Json::parse(item["output"].get<std::string>()).value("error", "")).second);
    }
  }
  ASSERT_EQ(calls.size(), 11u);
  std::set<std::string> ids;
  for (const auto& [id, item] : calls) {
    ids.insert(id);
    EXPECT_LE(id.size(), kMaxCallIdBytes);
    EXPECT_LE(item["name"].get<std::string>().size(), kMaxToolNameBytes);
    EXPECT_TRUE(item["arguments"].is_string() || id == "null") << id;
    EXPECT_FALSE(item.contains("extra"));
  }
  std::set<std::string> answered;
  for (const auto& [id, error] : outputs) answered.insert(id);
  EXPECT_EQ(ids, answered) << "every call carried is answered under its own id";

  EXPECT_EQ(calls["big"]["arguments"], "{}");
  EXPECT_EQ(calls["deep"]["arguments"], "{}");
  EXPECT_EQ(calls["fine"]["arguments"], R"({"q":"reef"})");
  for (const char* id : {"array", "object"}) {
    EXPECT_EQ(calls[id]["arguments"], "{}") << id;
    EXPECT_EQ(outputs[id], kArgumentsNotText) << id;
  }
  EXPECT_EQ(calls["padded"], Json::parse(R"({"type":"function_call","call_id":"padded","name":"list_fishing_spots",
                                             "arguments":"{}","status":"completed"})"));
  EXPECT_EQ(outputs["fine"], "");
  std::size_t long_ids = 0;
  for (const auto& [id, error] : outputs) {
    if (error == kCallIdTooLong) ++long_ids;
  }
  EXPECT_EQ(long_ids, 2u);
  EXPECT_EQ(outputs["named"], kToolNameTooLong);
  EXPECT_TRUE(calls["named"]["name"].get<std::string>().starts_with("list_fishing_spots"));
}

// Every call of a request must have its output under the same id, and no output may
// stand without its call.
void expect_calls_pair_with_outputs(const Json& input) {
  std::multiset<std::string> calls;
  std::multiset<std::string> outputs;
  for (const auto& item : input) {
    if (item["type"] == "function_call") calls.insert(item["call_id"].get<std::string>());
    if (item["type"] == "function_call_output") outputs.insert(item["call_id"].get<std::string>());
  }
  EXPECT_EQ(calls, outputs);
}

TEST_F(TurnEngine, WhatTheModelSendsBesideItsCallsIsHeldToOneBudgetOldestShortenedFirst) {
  // Each round sends a message and a reasoning item of 200 KiB of text each (two of them
  // fit in the budget, four do not), beside one call.
  const std::string piece = "Cá ngừ vây vàng ";  // letters of two and three bytes
  const auto text_of = [&](int round) {
    std::string text = "r" + std::to_string(round) + " ";
    while (text.size() < 200 * 1024) text += piece;
    return text;
  };
  Json rounds = Json::array();
  for (int i = 0; i < 4; ++i) {
    const Json message = {{"type", "message"},
                          {"role", "assistant"},
                          {"id", "msg_" + std::to_string(i)},
                          {"content", Json::array({{{"type", "output_text"}, {"text", text_of(i)}}})}};
    const Json reasoning = {{"type", "reasoning"},
                            {"id", "rs_" + std::to_string(i)},
                            {"summary", Json::array({{{"type", "summary_text"}, {"text", text_of(i)}}})}};
    rounds.push_back(round_of({{{"item", message}},
                               {{"item", reasoning}},
                               call_step("get_own_vessel_position", "c" + std::to_string(i)),
                               {{"completed", Json::object()}}}));
  }
  rounds.push_back(round_of({{{"text", "Done"}}, {{"completed", Json::object()}}}));
  script(rounds);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(tools_.names.size(), 4u);

  const Json sent = bodies();
  ASSERT_EQ(sent.size(), 5u);
  for (std::size_t request = 1; request < sent.size(); ++request) {
    const Json& input = sent[request]["input"];
    expect_calls_pair_with_outputs(input);
    std::size_t carried_bytes = 0;
    std::vector<std::string> texts;  // of the messages and reasoning items, oldest first
    for (const auto& item : input) {
      if (item["type"] == "message" && item["role"] == "assistant") {
        texts.push_back(item["content"][0]["text"].get<std::string>());
      } else if (item["type"] == "reasoning") {
        texts.push_back(item["summary"][0]["text"].get<std::string>());
      } else {
        continue;
      }
      carried_bytes += to_json_text(item).size();
    }
    EXPECT_LE(carried_bytes, kCarriedItemBudget) << "request " << request;
    // Every item of the rounds before is still there, in order; only the last round's
    // two are whole, the older ones keep a short start.
    ASSERT_EQ(texts.size(), 2 * request);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string whole = text_of(static_cast<int>(i / 2));
      if (i + 2 >= texts.size()) {
        EXPECT_EQ(texts[i], whole) << "request " << request << ", item " << i;
        continue;
      }
      ASSERT_TRUE(texts[i].ends_with("…")) << "request " << request << ", item " << i;
      const std::string start = texts[i].substr(0, texts[i].size() - std::string_view("…").size());
      EXPECT_TRUE(whole.starts_with(start));
      EXPECT_EQ(count_chars(start), kShortenedTextChars);
    }
  }
}

// What a gateway sends in every round of a turn, each a worst case for what the turn's
// later requests carry.
struct HeavyGateway {
  const char* label;
  std::size_t calls;             // a round
  std::size_t argument_bytes;    // of each call's arguments text
  bool long_text;                // arguments of one long text, else of many empty objects
  std::size_t id_bytes;          // of each call's call_id and item id
  std::size_t name_bytes;        // of each call's name
  std::size_t item_text_bytes;   // of a message and a reasoning item beside the calls, each
  char id_fill = 'i';            // of ids and names past their tag: a control character
                                 // takes six bytes in the request
  std::size_t status_bytes = 0;  // of each call's status, of `id_fill`; none: "completed"
  bool spot_lists = false;       // the calls a round runs list 100 spots of a full book
  bool longest_history = false;  // and the longest history and question a turn sends, of `id_fill`
  bool failing = false;          // the calls that run fail, with messages as long as their arguments, of `id_fill`
};

void PrintTo(const HeavyGateway& gateway, std::ostream* out) { *out << gateway.label; }

std::string padded(std::string text, std::size_t bytes, char fill) {
  if (text.size() < bytes) text.append(bytes - text.size(), fill);
  return text;
}

// The JSON text of an arguments object of about `bytes`, told apart by `tag`.
std::string heavy_arguments(const std::string& tag, std::size_t bytes, bool long_text) {
  if (long_text) return R"({"q":")" + padded(tag, bytes - 9, 'x') + R"("})";
  std::string text = R"({"tag":")" + tag + R"(","a":[)";
  while (text.size() + 5 < bytes) text += "{},";
  return text + "{}]}";
}

Json heavy_round(const HeavyGateway& gateway, int round) {
  Json events = Json::array();
  if (gateway.item_text_bytes > 0) {
    const std::string text = padded("r" + std::to_string(round), gateway.item_text_bytes, 't');
    events.push_back({{"item",
                       {{"type", "message"},
                        {"role", "assistant"},
                        {"content", Json::array({{{"type", "output_text"}, {"text", text}}})}}}});
    events.push_back(
        {{"item", {{"type", "reasoning"}, {"summary", Json::array({{{"type", "summary_text"}, {"text", text}}})}}}});
  }
  for (std::size_t i = 0; i < gateway.calls; ++i) {
    const std::string tag = "r" + std::to_string(round) + "c" + std::to_string(i);
    const std::string id = padded(tag + "-", gateway.id_bytes, gateway.id_fill);
    const bool lists = gateway.spot_lists && i < kToolCallsPerRound;
    events.push_back(
        {{"item",
          {{"type", "function_call"},
           {"id", id},
           {"call_id", id},
           {"name", lists ? "list_fishing_spots" : padded("list_fishing_spots", gateway.name_bytes, gateway.id_fill)},
           {"arguments", lists ? R"({"limit":100})" : heavy_arguments(tag, gateway.argument_bytes, gateway.long_text)},
           {"status", gateway.status_bytes > 0 ? std::string(gateway.status_bytes, gateway.id_fill) : "completed"}}}});
  }
  events.push_back({{"completed", Json::object()}});
  return round_of(events);
}

class TurnRequests : public TurnEngine, public ::testing::WithParamInterface<HeavyGateway> {};

// Whatever a gateway answers, in as many rounds as a turn has, no request of the turn
// passes this: every round resends the whole input over a boat's satellite link.
constexpr std::size_t kMaxRequestBytes = 4 * 1024 * 1024;

// A book of spots with the longest name, note and species the book keeps, of a
// character the request writes as an escape: list_fishing_spots answers 1.4 MiB for 100.
std::unique_ptr<AssistantState> full_spot_book(const std::filesystem::path& folder, int spots) {
  auto stores = testing::open_assistant_stores(folder);
  if (!stores) return nullptr;
  const char fill = '\x01';
  for (int i = 0; i < spots; ++i) {
    SpotInput input;
    input.name = padded("s" + std::to_string(i), kSpotNameChars, fill);
    input.lat = 10 + i * 0.01;
    input.lon = 107;
    input.note = padded("n", kSpotNoteChars, fill);
    input.species.emplace();
    for (std::size_t k = 0; k < kSpotSpeciesCount; ++k) {
      input.species->push_back(padded("f" + std::to_string(k), kSpotSpeciesChars, fill));
    }
    if (!create_spot(stores->spots, input)) return nullptr;
  }
  return stores;
}

TEST_P(TurnRequests, NoRequestOfATurnPassesFourMiB) {
  const HeavyGateway& gateway = GetParam();
  testing::TempFolder folder;
  std::unique_ptr<AssistantState> book;
  ToolTable table = built_tool_table();
  if (gateway.failing) {
    tools_.failure = [&](const Json&) { return std::string(gateway.argument_bytes, gateway.id_fill); };
  }
  if (gateway.spot_lists) {
    book = full_spot_book(folder.path(), 100);
    ASSERT_NE(book, nullptr);
    assistant_ = book.get();
    tools_.real = &table;
  }
  std::vector<HistoryEntry> history;
  if (gateway.longest_history) {
    // As many entries as a turn keeps, each past the characters it keeps of one.
    for (int i = 0; i < 24; ++i) {
      history.push_back({i % 2 == 0 ? "user" : "assistant", std::string(kTurnTextChars + 1, gateway.id_fill)});
    }
    question_ = std::string(kTurnTextChars + 1, gateway.id_fill);
  }
  Json rounds = Json::array();
  for (int round = 0; round < kTurnRoundLimit; ++round) rounds.push_back(heavy_round(gateway, round));
  script(rounds);
  rounds = nullptr;
  ASSERT_TRUE(run(history).ok());
  // A name past the catalogue's reaches no tool, but is answered all the same.
  const std::size_t run_a_round =
      gateway.name_bytes == 0 || gateway.spot_lists ? std::min(gateway.calls, kToolCallsPerRound) : 0;
  EXPECT_EQ(tools_.names.size(), static_cast<std::size_t>(kTurnRoundLimit) * run_a_round);

  // The sizes first, from the log without the bodies: a request of many MiBs is not read.
  const Json sizes = server_->control(HttpMethod::get,
                                      "/__standin/requests?brief=1&path=" + std::string(backend_service::kAiResponses));
  ASSERT_EQ(sizes.size(), static_cast<std::size_t>(kTurnRoundLimit));
  std::string kib;  // of each request, for the message
  std::size_t largest = 0;
  for (const auto& request : sizes) {
    kib += " " + std::to_string(request["bodyBytes"].get<std::size_t>() / 1024);
    largest = std::max(largest, request["bodyBytes"].get<std::size_t>());
  }
  ASSERT_LE(largest, kMaxRequestBytes) << "KiB per request:" << kib;

  const Json sent = bodies();
  if (gateway.longest_history) {
    EXPECT_EQ(sent[0]["input"].size(), 1u + 24u + 1u) << "the context, the whole history and the question";
  }
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const Json& input = sent[i]["input"];
    expect_calls_pair_with_outputs(input);
    std::size_t calls = 0;
    for (const auto& item : input) calls += item["type"] == "function_call" ? 1 : 0;
    EXPECT_EQ(calls, gateway.calls * i) << "every call of the rounds before goes back";
  }
}

INSTANTIATE_TEST_SUITE_P(
    HeavyGateways, TurnRequests,
    ::testing::Values(
        // Thirty calls of 60 KiB a round: sixteen run, the rest are answered "not run".
        HeavyGateway{"thirty_calls", 30, 60 * 1024, true, 12, 0, 0},
        // As many calls as a round keeps, the longest ids and names a call runs with.
        HeavyGateway{"most_calls", kMaxRoundItems, 60 * 1024, true, kMaxCallIdBytes, kMaxToolNameBytes, 0},
        // The same, ids and names of control characters.
        HeavyGateway{"escaped_ids", kMaxRoundItems, 56 * 1024, true, kMaxCallIdBytes, kMaxToolNameBytes, 0, '\x01'},
        // Arguments whose bulk is no long text.
        HeavyGateway{"empty_objects", 30, 60 * 1024, false, 12, 0, 0},
        // Long items beside sixteen calls.
        HeavyGateway{"items_beside", 16, 60 * 1024, true, 12, 0, 1400 * 1024},
        // Sixteen lists of 100 spots of a full book a round, each answered with 1.4 MiB.
        HeavyGateway{.label = "spot_lists",
                     .calls = kToolCallsPerRound,
                     .argument_bytes = 0,
                     .long_text = true,
                     .id_bytes = 12,
                     .name_bytes = 0,
                     .item_text_bytes = 0,
                     .spot_lists = true},
        // The ids and names of escaped_ids, statuses of control characters too, beside
        // the longest history and question of control characters.
        HeavyGateway{.label = "escaped_history",
                     .calls = kMaxRoundItems,
                     .argument_bytes = 56 * 1024,
                     .long_text = true,
                     .id_bytes = kMaxCallIdBytes,
                     .name_bytes = kMaxToolNameBytes,
                     .item_text_bytes = 0,
                     .id_fill = '\x01',
                     .status_bytes = 32,
                     .longest_history = true},
        // The same, the sixteen calls that run each round failing with a message of 56 KiB
        // of control characters: a failure always goes back, at its least shortened.
        HeavyGateway{.label = "failures",
                     .calls = kMaxRoundItems,
                     .argument_bytes = 56 * 1024,
                     .long_text = true,
                     .id_bytes = kMaxCallIdBytes,
                     .name_bytes = 0,
                     .item_text_bytes = 0,
                     .id_fill = '\x01',
                     .status_bytes = 32,
                     .longest_history = true,
                     .failing = true},
        // All of it at once: long items and as many calls as fit beside them, the
        // sixteen that run listing spots, the rest with ids, names and statuses of control
        // characters, and the longest history and question.
        HeavyGateway{.label = "everything",
                     .calls = kMaxRoundItems - 2,
                     .argument_bytes = 1024,
                     .long_text = true,
                     .id_bytes = kMaxCallIdBytes,
                     .name_bytes = kMaxToolNameBytes,
                     .item_text_bytes = 1400 * 1024,
                     .id_fill = '\x01',
                     .status_bytes = 32,
                     .spot_lists = true,
                     .longest_history = true}),
    [](const ::testing::TestParamInfo<HeavyGateway>& param) { return std::string(param.param.label); });

TEST_F(TurnEngine, TheNewestOutputsReachTheModelWholeAndOlderOnesAreShortenedOldestFirst) {
  // Three calls a round, each answered with 200 KiB of text: a round's outputs fit in the
  // budget, two rounds' do not.
  const auto text_for = [](const std::string& tag) { return padded(tag + " ", 200 * 1024, 'o'); };
  tools_.output = [&](const Json& arguments) {
    const std::string tag = arguments.value("tag", "");
    return Json{{"tag", tag}, {"text", text_for(tag)}};
  };
  constexpr std::size_t kCallRounds = 5;
  constexpr std::size_t kCallsARound = 3;
  Json rounds = Json::array();
  for (std::size_t round = 0; round < kCallRounds; ++round) {
    Json events = Json::array();
    for (std::size_t c = 0; c < kCallsARound; ++c) {
      const std::string tag = "r" + std::to_string(round) + "c" + std::to_string(c);
      events.push_back({{"functionCall",
                         {{"name", "list_fishing_spots"}, {"arguments", Json{{"tag", tag}}.dump()}, {"callId", tag}}}});
    }
    events.push_back({{"completed", Json::object()}});
    rounds.push_back(round_of(events));
  }
  rounds.push_back(round_of({{{"text", "Done"}}, {{"completed", Json::object()}}}));
  script(rounds);
  ASSERT_TRUE(run().ok());

  const Json sent = bodies();
  ASSERT_EQ(sent.size(), kCallRounds + 1);
  // What an output takes in the request: its JSON text written as a JSON string.
  const auto as_sent = [](const Json& output) { return to_json_text(Json(to_json_text(output))).size(); };
  const std::size_t whole_fit = kCarriedOutputBudget / as_sent({{"tag", "r0c0"}, {"text", text_for("r0c0")}});
  for (std::size_t request = 1; request < sent.size(); ++request) {
    const Json& input = sent[request]["input"];
    expect_calls_pair_with_outputs(input);
    std::string states;  // of the outputs, oldest first: 's' shortened, 'w' whole
    std::size_t output_bytes = 0;
    for (const auto& item : input) {
      if (item["type"] != "function_call_output") continue;
      const std::string tag = item["call_id"];
      const std::string text = text_for(tag);
      const std::string output = item["output"];
      output_bytes += to_json_text(item["output"]).size();
      if (output == to_json_text(Json{{"tag", tag}, {"text", text}})) {
        states += 'w';
      } else if (output == to_json_text(Json{{"tag", tag}, {"text", text.substr(0, kShortenedTextChars) + "…"}})) {
        states += 's';
      } else {
        ADD_FAILURE() << "request " << request << ", " << tag << ": " << output.substr(0, 300);
      }
    }
    // The newest that fit stay whole, the older ones are shortened.
    const std::size_t outputs = kCallsARound * request;
    const std::size_t whole = std::min(outputs, whole_fit);
    EXPECT_EQ(states, std::string(outputs - whole, 's') + std::string(whole, 'w')) << "request " << request;
    EXPECT_LE(output_bytes, kCarriedOutputBudget);
  }
}

// How large the lookup's output is beside the failed save, as the request writes it.
enum class LookupSize {
  alone_too_large,     // 300,000 recommended species: too large even alone, shortened
  fits_whole,          // whole, exactly what the failure leaves of the outputs' budget
  fits_shortened,      // past it whole, exactly it shortened (the tool's note is cut)
  one_past_shortened,  // one byte past it even shortened
};

struct BesideFailure {
  const char* label;
  LookupSize size;
  bool failure_first;  // the save is called before the lookup, else after it
  char look;           // the lookup's output in the next request: 'w' whole, 's' shortened, 't' too large to carry
};

void PrintTo(const BesideFailure& c, std::ostream* out) { *out << c.label; }

class FailedCallBeside : public TurnEngine, public ::testing::WithParamInterface<BesideFailure> {};

// The lookup's output for a point-summary answer that recommends `species`.
Json lookup_output(const Json& species) {
  return compact_point_summary({{"summary", {{"recommended_species_ids", species}}}}, 10, 108, std::nullopt,
                               UiLanguage::en);
}

// Recommended species of short ids whose lookup output the request writes in `held`
// bytes, whole or shortened.
Json species_for(std::size_t held, bool shortened) {
  const auto held_by = [&](const Json& species) {
    const Json output = lookup_output(species);
    return to_json_text(Json(shortened ? shortened_json_text(output) : to_json_text(output))).size();
  };
  Json species = Json::array();
  const std::size_t empty = held_by(species);
  for (std::size_t i = 0; i < (held - empty) / 6; ++i) species.push_back("s");  // \"s\", each
  species.back() = std::string(1 + held - held_by(species), 's');
  EXPECT_EQ(held_by(species), held);
  return species;
}

// A round whose spot cannot be saved (latitude 95) beside a lookup whose backend lists
// many recommended species: the model reads the failure as the failure it is, so its
// answer cannot call the spot saved. The lookup's output is judged against what the
// failure, which never gives way, leaves of the budget: past that even shortened, it
// gives way with a text telling the model not to ask for it again, since asked again it
// would not fit either and the model would ask every round.
TEST_P(FailedCallBeside, TheFailureReachesTheModelAndTheLookupIsJudgedAgainstWhatItLeaves) {
  const BesideFailure& c = GetParam();
  const Json failure = {{"error", "Tọa độ không hợp lệ: 95, 107"}};
  const std::size_t room = kCarriedOutputBudget - to_json_text(Json(to_json_text(failure))).size();
  testing::TempFolder folder;
  auto stores = testing::open_assistant_stores(folder.path());
  ASSERT_NE(stores, nullptr);
  assistant_ = stores.get();
  ToolTable table = built_tool_table();
  tools_.real = &table;
  Json species = Json::array();
  switch (c.size) {
    case LookupSize::alone_too_large:
      for (int i = 0; i < 300'000; ++i) species.push_back("species_" + std::to_string(i));
      break;
    case LookupSize::fits_whole:
      species = species_for(room, false);
      break;
    case LookupSize::fits_shortened:
      species = species_for(room, true);
      break;
    case LookupSize::one_past_shortened:
      species = species_for(room + 1, true);
      break;
  }
  const Json whole = lookup_output(species);
  server_->script(Json::array({{{"path", backend_service::kPointSummary},
                                {"status", 200},
                                {"json", {{"result", {{"summary", {{"recommended_species_ids", species}}}}}}}}}));
  species = nullptr;
  const auto call = [](const std::string& name, const std::string& arguments, const std::string& id) {
    return Json{{"functionCall", {{"name", name}, {"arguments", arguments}, {"callId", id}}}};
  };
  Json calls = Json::array({call("save_fishing_spot", R"({"name":"Hon Tre reef","lat":95,"lon":107})", "save"),
                            call("get_fishing_conditions", R"({"lat":10,"lon":108})", "look")});
  if (!c.failure_first) std::swap(calls[0], calls[1]);
  calls.push_back({{"completed", Json::object()}});
  script(Json::array(
      {round_of(calls), round_of({{{"text", "The spot could not be saved."}}, {{"completed", Json::object()}}})}));
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(tools_.names.size(), 2u);

  const Json sent = bodies();
  ASSERT_EQ(sent.size(), 2u);
  std::map<std::string, Json> outputs;
  for (const auto& item : sent[1]["input"]) {
    if (item["type"] == "function_call_output") outputs[item["call_id"]] = item;
  }
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(Json::parse(outputs["save"]["output"].get<std::string>()), failure);
  const Json& look = outputs["look"];
  const char seen = look["output"] == to_json_text(whole)                   ? 'w'
                    : look["output"] == shortened_json_text(whole)          ? 's'
                    : look == left_out_output_item("look", kOutputTooLarge) ? 't'
                    : look == left_out_output_item("look")                  ? 'l'
                                                                            : '?';
  EXPECT_EQ(seen, c.look) << "'l': left out with the text that asks for it again";
  if (c.look == 't') {
    EXPECT_LE(sent[1].dump().size(), 128u * 1024u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LookupSizes, FailedCallBeside,
    ::testing::Values(BesideFailure{"alone_too_large", LookupSize::alone_too_large, true, 't'},
                      BesideFailure{"fits_whole", LookupSize::fits_whole, true, 'w'},
                      BesideFailure{"fits_shortened", LookupSize::fits_shortened, true, 's'},
                      BesideFailure{"one_past_shortened", LookupSize::one_past_shortened, true, 't'},
                      BesideFailure{"fits_whole_failure_after", LookupSize::fits_whole, false, 'w'},
                      BesideFailure{"one_past_failure_after", LookupSize::one_past_shortened, false, 't'}),
    [](const ::testing::TestParamInfo<BesideFailure>& param) { return std::string(param.param.label); });

// What no budget shortens, each part at its longest: the question, the history at its
// shortest, and every call of seven rounds with its output at their least (a call not
// run, one whose arguments and output were left out, or one that ran and failed, its
// failure shortened), with the longest id, item id, name and status a call goes back
// with, all of control characters (six bytes each in the request), around them the
// catalogue and the longest turn id. The turn's last guard brings every request down to
// this, and more than a MiB is left for the context message, which neither the gateway
// nor the conversation writes.
TEST(TurnRequestBound, WhatNoBudgetShortensLeavesMoreThanAMiBForTheContext) {
  const char control = '\x01';
  const std::string id(kMaxCallIdBytes, control);
  const Json call = {{"type", "function_call"}, {"id", id},
                     {"call_id", id},           {"name", std::string(kMaxToolNameBytes, control)},
                     {"arguments", "{}"},       {"status", std::string(32, control)}};
  const std::size_t call_bytes = to_json_text(carried_call(call, id, false)).size();
  std::size_t output_bytes = to_json_text(left_out_output_item(id)).size();
  output_bytes = std::max(output_bytes, to_json_text(left_out_output_item(id, kOutputTooLarge)).size());
  for (const std::string_view reason : {kCallNotRun, kArgumentsTooLong, kArgumentsTooDeep, kCallIdNotText,
                                        kCallIdTooLong, kToolNameTooLong, kArgumentsNotText}) {
    output_bytes = std::max(output_bytes, to_json_text(not_run_output_item(id, reason)).size());
  }
  // A failure at its least: a message of control characters past what a failure keeps.
  TurnInput failed;
  failed.push_error_output({{"type", "function_call_output"},
                            {"call_id", id},
                            {"output", to_json_text(Json{{"error", std::string(kMaxErrorOutputBytes, control)}})}});
  const std::size_t failure_bytes = std::max(failed.item_text(0).size(), output_bytes);
  const std::string longest = std::string(kTurnTextChars, control) + "…";
  const std::size_t question = to_json_text(Json{{"type", "message"}, {"role", "user"}, {"content", longest}}).size();
  const std::size_t history_entry =
      shortened_json_text(Json{{"type", "message"}, {"role", "assistant"}, {"content", longest}}).size();
  const std::string tools = to_json_text(tool_request_form(build_tool_definitions()));
  const std::size_t around = gateway_request_body(TurnInput(), tools, std::string(kChatIdMaxBytes, 't')).size() - 2;

  const std::size_t calls = (kTurnRoundLimit - 1) * kMaxRoundItems;
  const std::size_t ran = (kTurnRoundLimit - 1) * kToolCallsPerRound;
  const std::size_t items = 1 + 24 + 1 + 2 * calls;  // the context, history, question, calls and outputs
  const std::size_t least = around + 2 + (items - 1) + question + 24 * history_entry + calls * call_bytes +
                            (calls - ran) * output_bytes + ran * failure_bytes;
  EXPECT_LT(least + 1024 * 1024, kMaxRequestBytes)
      << "around " << around << ", question " << question << ", history entry " << history_entry << ", call "
      << call_bytes << ", output " << output_bytes << ", failure " << failure_bytes << ", least " << least;
}

TEST_F(TurnEngine, ACallThatIsNotRunGoesBackWithoutItsArguments) {
  const std::string arguments = R"({"note":")" + std::string(2000, 'n') + R"(","q":"reef"})";
  const auto call = [&](Json members) {
    members["type"] = "function_call";
    if (!members.contains("name")) members["name"] = "list_fishing_spots";
    members["arguments"] = arguments;
    return Json{{"item", members}};
  };
  // Three calls refused for their id or name, then fifteen more: the first thirteen of
  // those run, the last two are past the sixteen a round runs.
  Json events = Json::array({call({{"call_id", "named"}, {"name", "list_fishing_spots" + std::string(200, 'n')}}),
                             call({{"id", "fc_1"}}), call({{"call_id", std::string(kMaxCallIdBytes + 1, 'i')}})});
  for (int i = 0; i < 15; ++i) events.push_back(call({{"call_id", "c" + std::to_string(i)}}));
  events.push_back({{"completed", Json::object()}});
  script(Json::array({round_of(events), round_of({{{"text", "Done"}}, {{"completed", Json::object()}}})}));
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(tools_.names.size(), 13u);

  const Json input = bodies()[1]["input"];
  expect_calls_pair_with_outputs(input);
  std::map<std::string, std::string> errors;
  for (const auto& item : input) {
    if (item["type"] == "function_call_output") {
      errors[item["call_id"]] = Json::parse(item["output"].get<std::string>()).value("error", "");
    }
  }
  std::size_t not_run = 0;
  for (const auto& item : input) {
    if (item["type"] != "function_call") continue;
    const std::string id = item["call_id"];
    const bool ran = !errors.at(id).starts_with("not run");
    not_run += ran ? 0 : 1;
    EXPECT_EQ(item["arguments"], ran ? arguments : "{}") << id;
    EXPECT_FALSE(item["name"].get<std::string>().empty()) << id;
  }
  EXPECT_EQ(not_run, 5u);
}

TEST_F(TurnEngine, ANormalTurnSendsBackEverythingTheModelSentAsItCame) {
  // A chart of a month's hourly temperatures (about 30 KiB of arguments), a few small
  // calls, and a message and a reasoning summary of a few KiB in every round.
  Json values = Json::array();
  for (int hour = 0; hour < 30 * 24; ++hour) values.push_back({{"t", hour}, {"v", 28.0 + (hour % 17) * 0.125}});
  const Json chart = {{"title", "Nhiệt độ mặt nước"}, {"series", Json::array({{{"name", "SST"}, {"points", values}}})}};
  const auto call = [](const std::string& id, const std::string& name, const std::string& arguments) {
    return Json{{"type", "function_call"}, {"call_id", id}, {"name", name}, {"arguments", arguments}};
  };
  const auto message = [](const std::string& text) {
    return Json{{"type", "message"},
                {"role", "assistant"},
                {"id", "msg_" + text.substr(0, 2)},
                {"content", Json::array({{{"type", "output_text"}, {"text", text}}})}};
  };
  const auto reasoning = [](const std::string& text) {
    return Json{{"type", "reasoning"},
                {"encrypted_content", std::string(3000, 'e')},
                {"summary", Json::array({{{"type", "summary_text"}, {"text", text}}})}};
  };
  const std::string words = std::string(4000, 'w');
  const std::vector<Json> round_items[] = {
      {reasoning("r1" + words), message("m1" + words), call("c1", "get_own_vessel_position", "{}"),
       call("c2", "show_chart", chart.dump())},
      {reasoning("r2" + words), call("c3", "list_fishing_spots", R"({"limit":5})"),
       call("c4", "get_fishing_conditions", R"({"lat":10.5,"lon":107.25,"species_ids":["ca_thu"]})")},
  };
  Json rounds = Json::array();
  for (const auto& items : round_items) {
    Json events = Json::array();
    for (const Json& item : items) events.push_back({{"item", item}});
    events.push_back({{"completed", Json::object()}});
    rounds.push_back(round_of(events));
  }
  rounds.push_back(round_of({{{"text", "Done"}}, {{"completed", Json::object()}}}));
  script(rounds);
  ASSERT_TRUE(run().ok());

  const Json sent = bodies();
  ASSERT_EQ(sent.size(), 3u);
  for (std::size_t request = 1; request < sent.size(); ++request) {
    const Json& before = sent[request - 1]["input"];
    const Json& input = sent[request]["input"];
    const auto& items = round_items[request - 1];
    ASSERT_EQ(input.size(), before.size() + items.size() + 2) << "the round's items and two outputs";
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(input[i], before[i]) << request << ": " << i;
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(input[before.size() + i], items[i]) << request;
  }
}

TEST_F(TurnEngine, ACallWithoutACallIdTextIsNotRunAndIsAnsweredWhenItHasAnId) {
  struct Case {
    const char* label;
    Json item;
    std::optional<std::string> carried_as;  // none: the call does not go back at all
  };
  const auto call = [](Json members) {
    members["type"] = "function_call";
    members["name"] = "list_fishing_spots";
    members["arguments"] = "{}";
    return members;
  };
  const std::vector<Case> cases = {
      {"missing, with an item id", call({{"id", "fc_1"}}), "fc_1"},
      {"a number, with an item id", call({{"id", "fc_2"}, {"call_id", 7}}), "fc_2"},
      {"null, with an item id", call({{"id", "fc_3"}, {"call_id", nullptr}}), "fc_3"},
      {"an object, with an item id", call({{"id", "fc_4"}, {"call_id", {{"id", "x"}}}}), "fc_4"},
      {"an item id equal to a call id sent", call({{"id", "fine"}, {"call_id", Json::array({"fine"})}}), "fine-2"},
      {"missing, with no item id", call(Json::object()), std::nullopt},
      {"a number, with an item id that is no text", call({{"id", 5}, {"call_id", 5}}), std::nullopt},
  };
  Json events = Json::array({call_step("list_fishing_spots", "fine")});
  for (const Case& c : cases) events.push_back({{"item", c.item}});
  events.push_back({{"completed", Json::object()}});
  script(Json::array({round_of(events), round_of({{{"text", "Done"}}, {{"completed", Json::object()}}})}));
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(tools_.names, std::vector<std::string>{"list_fishing_spots"});  // "fine" only

  const Json sent = bodies();
  ASSERT_EQ(sent.size(), 2u);
  const Json& input = sent[1]["input"];
  expect_calls_pair_with_outputs(input);
  std::map<std::string, std::string> errors;
  for (const auto& item : input) {
    if (item["type"] != "function_call_output") continue;
    errors[item["call_id"]] = Json::parse(item["output"].get<std::string>()).value("error", "");
  }
  for (const Case& c : cases) {
    if (c.carried_as) {
      EXPECT_EQ(errors[*c.carried_as], kCallIdNotText) << c.label;
    }
  }
  EXPECT_EQ(errors.size(), 1u + 5u);
}

TEST_F(TurnEngine, OneProposalPerTurnAndUnknownToolsGoOn) {
  script(Json::array({round_of({call_step("propose_map_view", "p1"),
                                call_step("propose_map_view", "p2"),
                                call_step("fly_drone", "u1"),
                                {{"completed", Json::object()}}}),
                      round_of({{{"text", "Done"}}, {{"completed", Json::object()}}})}));
  auto outcome = run();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(tools_.names, std::vector<std::string>{"propose_map_view"});
  const Json input = bodies()[1]["input"];
  const auto output_of = [&](const std::string& id) {
    for (const auto& item : input) {
      if (item["type"] == "function_call_output" && item["call_id"] == id) return item["output"].get<std::string>();
    }
    return std::string();
  };
  EXPECT_EQ(output_of("p1"), R"({"tool":"propose_map_view"})");
  EXPECT_EQ(output_of("p2"), R"({"error":"only one proposal per answer: the first one is already shown"})");
  EXPECT_EQ(output_of("u1"), R"({"error":"unknown tool fly_drone"})");
}

TEST_F(TurnEngine, WithTheRealToolsAFailedProposalDoesNotBlockAndALaterRoundCannotProposeAgain) {
  const auto propose = [](const std::string& id, Json arguments) {
    return Json{{"functionCall", {{"name", "propose_map_view"}, {"arguments", arguments.dump()}, {"callId", id}}}};
  };
  const Json good = {{"title", "Squid"}, {"reason", "Dark moon"}, {"species", {"muc"}}};
  script(Json::array(
      {round_of({propose("p1", {{"title", "Squid"}}), propose("p2", good), {{"completed", Json::object()}}}),
       round_of({propose("p3", good), {{"completed", Json::object()}}}),
       round_of({{{"text", "Apply it if you like."}}, {{"completed", Json::object()}}})}));
  ToolTable table = built_tool_table();
  TurnInputs inputs{.events = events_,
                    .auth = *auth_,
                    .language = UiLanguage::en,
                    .map = map_,
                    .conversation_id = "conv-1",
                    .turn_id = "turn-1",
                    .history = {},
                    .question = "Squid tonight?",
                    .cancel = cancel_,
                    .parts = parts_,
                    .tools = table};
  ASSERT_TRUE(run_assistant_turn(inputs).ok());
  std::vector<std::string> steps;
  for (const Json& part : parts_.parts()) {
    steps.push_back(part["type"] == "tool" ? part["id"].get<std::string>() + ":" + part["state"].get<std::string>()
                    : part["type"] == "artifact" ? "card:" + part["artifact"]["type"].get<std::string>()
                                                 : part["type"].get<std::string>());
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"p1:error", "p2:ok", "card:proposal", "p3:error", "text"}));
  EXPECT_EQ(parts_.parts()[3]["summary"], "One suggestion per answer");
  std::size_t actions = 0;
  for (const std::string& event : sink_.payloads()) actions += event.starts_with(R"({"kind":"map_action")") ? 1 : 0;
  EXPECT_EQ(actions, 1u);
}

TEST_F(TurnEngine, ACancelDuringAToolFinishesTheRoundsCallsAndSendsNothingMore) {
  script(Json::array(
      {round_of(
           {call_step("list_fishing_spots", "c1"), call_step("show_on_map", "c2"), {{"completed", Json::object()}}}),
       round_of({{{"text", "never"}}, {{"completed", Json::object()}}})}));
  tools_.during = [this] { cancel_ = true; };
  auto outcome = run();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_TRUE(outcome->cancelled);
  EXPECT_EQ(tools_.names, (std::vector<std::string>{"list_fishing_spots", "show_on_map"}));
  EXPECT_EQ(bodies().size(), 1u);
}

TEST_F(TurnEngine, AFailedRoundEndsTheTurnWithItsMessageAndNoNote) {
  script(Json::array({round_of({{{"text", "Half"}}, {{"failed", {{"code", "x"}, {"message", "The tide is out"}}}}})}));
  auto outcome = run();
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "AI Assistant: The tide is out");
  EXPECT_EQ(answer_text(parts_.parts()), "Half");
}

}  // namespace
}  // namespace pelora
