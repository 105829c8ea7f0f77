/*
 * Feeds gateway events, as parsed JSON, to GatewayStream::handle and checks the step that comes
 * back, the parts and events produced on the way, and the round's result read through success().
 * The stream works on the PartsCollector and TurnEvents handed to it and remembers earlier events,
 * so each table case builds its own set of objects. A round goes on until an event finishes or
 * fails it, but success() can also be read before that, as for a stream that was cut. Passing a
 * bound on text or items finishes the round too, with a stop reason of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/assistant/gateway_stream.h"

namespace pelora {
namespace {

// Keeps every event as its dumped JSON text, in order of arrival, so a test can compare a whole
// sequence at once. The order of the keys is part of the comparison.
class RecordingSink final : public AssistantEventSink {
 public:
  void emit(const AssistantEvent& event) override { payloads.push_back(assistant_event_payload(event).dump()); }
  std::vector<std::string> payloads;
};

class GatewayStreamTest : public ::testing::Test {
 protected:
  GatewayStream::Step handle(const char* event_json) { return stream.handle(Json::parse(event_json)); }

  // The order of these members matters: events holds on to sink, and stream is built from parts
  // and events, so each must be declared after what it uses.
  PartsCollector parts;
  RecordingSink sink;
  TurnEvents events{sink, "r-1"};
  GatewayStream stream{UiLanguage::en, parts, events};
};

// One event per fresh stream: which types end the round, with which stop reason, and which text
// the user gets on failure.
TEST(GatewayStreamTerminal, Table) {
  using Step = GatewayStream::Step;
  struct Case {
    const char* event;
    Step step;
    // Set only in the rows that finish; a failed round and one that goes on both leave it empty.
    std::optional<std::string> stop_reason;
    std::string failure;
  };
  // A missing reason, or one that is not a string such as 5, becomes "incomplete". A known code
  // like ai_overloaded picks its own text and hides the message "x", while a response.failed
  // without a code passes its message on behind "AI Assistant: ". The error with code "boom" gets
  // the general text instead of its message. Events of unknown type, with a numeric type, or that
  // are not objects are passed over without ending the round.
  const std::vector<Case> cases = {
      {R"({"type":"response.completed","response":{"output":[]}})", Step::finished, "completed", ""},
      {R"({"type":"response.completed"})", Step::finished, "completed", ""},
      {R"({"type":"response.incomplete","response":{"incomplete_details":{"reason":"max_output_tokens"}}})",
       Step::finished, "max_output_tokens", ""},
      {R"({"type":"response.incomplete","response":{}})", Step::finished, "incomplete", ""},
      {R"({"type":"response.incomplete","response":{"incomplete_details":{"reason":5}}})", Step::finished, "incomplete",
       ""},
      {R"({"type":"response.failed","response":{"error":{"code":"ai_overloaded","message":"x"}}})", Step::failed,
       std::nullopt, "The AI service is overloaded. Try again in a few minutes."},
      {R"({"type":"response.failed","response":{"error":{"message":"The tide is out"}}})", Step::failed, std::nullopt,
       "AI Assistant: The tide is out"},
      {R"({"type":"error","error":{"code":"boom","message":"OpenAI said no"}})", Step::failed, std::nullopt,
       "The AI Assistant could not answer. Try again in a few minutes."},
      {R"({"type":"error"})", Step::failed, std::nullopt,
       "The AI Assistant could not answer. Try again in a few minutes."},
      {R"({"type":"response.created","response":{"model":"m"}})", Step::go_on, std::nullopt, ""},
      {R"({"type":"response.content_part.added"})", Step::go_on, std::nullopt, ""},
      {R"({"type":7})", Step::go_on, std::nullopt, ""},
      {R"(["response.completed"])", Step::go_on, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    PartsCollector parts;
    RecordingSink sink;
    TurnEvents events(sink, "r-1");
    GatewayStream stream(UiLanguage::en, parts, events);
    EXPECT_EQ(stream.handle(Json::parse(c.event)), c.step) << c.event;
    EXPECT_EQ(stream.progress().stop_reason, c.stop_reason) << c.event;
    EXPECT_EQ(stream.failure_message(), c.failure) << c.event;
  }
}

// A question asked again replaces the stored one only once its answer begins: at the
// first piece of it or its good end, before that piece reaches the page; never for a
// gateway that only announces the answer or fails before a word of it.
TEST(GatewayStreamBegin, Table) {
  using Step = GatewayStream::Step;
  const struct {
    const char* event;
    bool begins;
  } cases[] = {
      {R"({"type":"response.created","response":{"model":"m"}})", false},
      {R"({"type":"response.in_progress"})", false},
      {R"({"type":"response.failed","response":{"error":{"message":"busy"}}})", false},
      {R"({"type":"error","error":{"code":"x"}})", false},
      {R"({"type":"response.content_part.added"})", false},
      {R"({"type":"response.reasoning_summary_text.delta","delta":"Xem"})", true},
      {R"({"type":"response.output_text.delta","delta":"Gió"})", true},
      {R"({"type":"response.output_item.done","item":{"type":"function_call"}})", true},
      {R"({"type":"response.completed","response":{"output":[]}})", true},
      {R"({"type":"response.incomplete","response":{}})", true},
  };
  for (const auto& c : cases) {
    // Each event runs twice, with a begin step that succeeds and one that fails, since the number
    // of runs must be the same in both.
    for (const bool refused : {false, true}) {
      PartsCollector parts;
      RecordingSink sink;
      TurnEvents events(sink, "r-1");
      int runs = 0;
      // The check inside the callback is what proves the order: at the moment the begin step runs,
      // nothing may have been emitted yet. Looking at the sink after handle() could not tell which
      // came first.
      TurnBegin begin([&]() -> Status {
        ++runs;
        EXPECT_TRUE(sink.payloads.empty()) << "the piece reached the page first";
        if (refused) return fail("database is locked");
        return {};
      });
      GatewayStream stream(UiLanguage::en, parts, events, &begin);
      const Step step = stream.handle(Json::parse(c.event));
      EXPECT_EQ(runs, c.begins ? 1 : 0) << c.event;
      // A refused begin step turns even response.completed into a failure that carries the step's
      // own message. The piece that triggered it must be gone altogether, neither emitted nor
      // counted in the collected text.
      if (c.begins && refused) {
        EXPECT_EQ(step, Step::failed) << c.event;
        EXPECT_EQ(stream.failure_message(), "database is locked") << c.event;
        EXPECT_TRUE(sink.payloads.empty()) << c.event;
        EXPECT_EQ(parts.text_bytes(), 0u) << c.event;
      }
    }
  }
}

TEST_F(GatewayStreamTest, PiecesBecomePartsAndEventsAsTheyCome) {
  handle(R"({"type":"response.reasoning_summary_text.delta","delta":"Looking"})");
  handle(R"({"type":"response.output_text.delta","delta":"Hé"})");
  // A delta that is not a string counts as empty text: it still sends an event, with "text":"",
  // and leaves the joined text unchanged.
  handle(R"({"type":"response.output_text.delta","delta":7})");
  handle(R"({"type":"response.output_text.delta","delta":"llo"})");
  EXPECT_EQ(sink.payloads, (std::vector<std::string>{
                               R"({"kind":"thinking_delta","request_id":"r-1","text":"Looking"})",
                               R"({"kind":"text_delta","request_id":"r-1","text":"Hé"})",
                               R"({"kind":"text_delta","request_id":"r-1","text":""})",
                               R"({"kind":"text_delta","request_id":"r-1","text":"llo"})",
                           }));
  // Neighbouring text pieces merge into one part: "Hé", "" and "llo" become "Héllo". The thinking
  // piece before them stays a part of its own.
  ASSERT_EQ(parts.parts().size(), 2u);
  EXPECT_EQ(parts.parts()[0]["type"], "thinking");
  // The value under "ms" is not fixed by the test, so only its presence is checked and the
  // thinking part is not compared whole.
  EXPECT_TRUE(parts.parts()[0].contains("ms"));
  EXPECT_EQ(parts.parts()[1], Json::parse(R"({"text":"Héllo","type":"text"})"));
}

TEST_F(GatewayStreamTest, UsageAndModelComeFromTheLastResponseObject) {
  handle(R"({"type":"response.created","response":{"model":"m-1","output":[],"usage":{"input_tokens":1}}})");
  handle(R"({"type":"response.completed","response":{"model":"","output":[{"type":"message"}],
      "usage":{"input_tokens":100,"input_tokens_details":{"cached_tokens":80,"cache_write_tokens":30},
               "output_tokens":12,"output_tokens_details":{"reasoning_tokens":-4}}}})");
  // The argument is what the result reports as cancelled; it does not end or reset the stream.
  const RoundSuccess result = stream.success(false);
  EXPECT_EQ(result.model, "m-1");  // an empty model name keeps the earlier one
  EXPECT_EQ(result.output, std::vector<Json>{Json::parse(R"({"type":"message"})")});
  // Input is what remains after both cache counts: 100 - 80 - 30 = -10, held at 0. The reasoning
  // count of -4 is held at 0 as well. The 1 input token of the first response is replaced, not
  // added.
  EXPECT_EQ(result.usage, (TurnUsage{.input = 0, .output = 12, .cache_read = 80, .cache_write = 30, .thinking = 0}));
  EXPECT_EQ(result.stop_reason, "completed");
}

TEST_F(GatewayStreamTest, CollectedItemsInPositionOrderWhenNoResponseListsAny) {
  handle(R"({"type":"response.output_item.done","output_index":2,"item":{"name":"c"}})");
  handle(R"({"type":"response.output_item.done","output_index":0,"item":{"name":"a"}})");
  // Without an output_index the item takes the number of items collected so far, here 2. That ties
  // with c, and the earlier arrival stays in front.
  handle(R"({"type":"response.output_item.done","item":{"name":"b"}})");  // position 2: after c
  handle(R"({"type":"response.output_item.done","output_index":1,"item":"not an object"})");
  std::vector<std::string> names;
  for (const auto& item : stream.success(false).output) names.push_back(item["name"]);
  // The string sent for position 1 was skipped, so it neither appears nor leaves a gap.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "b"}));
  // No finishing event came, so there is no stop reason. Asking for the result a second time is
  // allowed.
  EXPECT_EQ(stream.success(false).stop_reason, std::nullopt);
}

TEST_F(GatewayStreamTest, AnEmptyListOfTheLastResponseKeepsTheCollectedCalls) {
  // The usual stream cut before "response.completed": only "created" listed an output.
  handle(R"({"type":"response.created","response":{"output":[]}})");
  // This call is known only from its own event. If the empty list from "created" won, the round
  // would lose it.
  handle(R"({"type":"response.output_item.done","output_index":0,
      "item":{"type":"function_call","call_id":"c1","name":"get_own_vessel_position","arguments":"{}"}})");
  const RoundSuccess result = stream.success(false);
  ASSERT_EQ(result.output.size(), 1u);
  EXPECT_EQ(result.output[0]["call_id"], "c1");

  // A list that is not empty holds.
  handle(R"({"type":"response.in_progress","response":{"output":[{"type":"message"}]}})");
  // The listed message replaces the collected call c1; the two sources are not merged.
  EXPECT_EQ(stream.success(true).output, std::vector<Json>{Json::parse(R"({"type":"message"})")});
  EXPECT_TRUE(stream.success(true).cancelled);
}

TEST(GatewayStreamBounds, PassingABoundCutsTheRoundForLengthAndKeepsNoOutput) {
  using Step = GatewayStream::Step;
  // Builds a delta event whose text is exactly the given number of bytes, one per 'x'.
  const auto text = [](const std::string& type, std::size_t bytes) {
    return Json{{"type", type}, {"delta", std::string(bytes, 'x')}};
  };
  // The size covers the arguments only; type, call id and name come on top of it.
  const auto item = [](std::size_t bytes) {
    return Json{
        {"type", "response.output_item.done"},
        {"item", {{"type", "function_call"}, {"call_id", "c"}, {"name", "n"}, {"arguments", std::string(bytes, ' ')}}}};
  };
  // Takes the inner item out of each event, because a response lists bare items without the event
  // around them.
  const auto listed = [&](std::size_t items) {
    Json output = Json::array();
    for (std::size_t i = 0; i < items; ++i) output.push_back(item(0)["item"]);
    return Json{{"type", "response.completed"}, {"response", {{"output", output}}}};
  };
  struct Case {
    const char* name;
    std::vector<Json> events;
    Step last;
    std::size_t output;  // items of the round's result
    // Bytes the collector holds at the end, which shows whether the piece that went over was kept.
    std::size_t text_bytes;
  };
  // The bounds themselves are still allowed; the first byte or item beyond them ends the round. A
  // piece that does not fit is dropped whole: with kMaxTurnTextBytes - 1 held, a piece of 2 bytes
  // adds nothing, although 1 byte would fit. The two half-size items reach the byte bound through
  // their other fields. An overlong listed output also discards the item collected before it.
  const Case cases[] = {
      {"text up to the bound",
       {text("response.output_text.delta", kMaxTurnTextBytes)},
       Step::go_on,
       0,
       kMaxTurnTextBytes},
      {"text past it",
       {text("response.output_text.delta", kMaxTurnTextBytes), text("response.output_text.delta", 1)},
       Step::finished,
       0,
       kMaxTurnTextBytes},
      {"reasoning counts too",
       {text("response.reasoning_summary_text.delta", kMaxTurnTextBytes - 1), text("response.output_text.delta", 2)},
       Step::finished,
       0,
       kMaxTurnTextBytes - 1},
      {"items up to the bound", std::vector<Json>(kMaxRoundItems, item(1)), Step::go_on, kMaxRoundItems, 0},
      {"one item more", std::vector<Json>(kMaxRoundItems + 1, item(1)), Step::finished, 0, 0},
      {"items too large together", {item(kMaxRoundItemBytes / 2), item(kMaxRoundItemBytes / 2)}, Step::finished, 0, 0},
      {"a listed output too long", {item(1), listed(kMaxRoundItems + 1)}, Step::finished, 0, 0},
      {"a listed output within", {listed(kMaxRoundItems)}, Step::finished, kMaxRoundItems, 0},
  };
  for (const auto& c : cases) {
    PartsCollector parts;
    RecordingSink sink;
    TurnEvents events(sink, "r-1");
    GatewayStream stream(UiLanguage::en, parts, events);
    Step step = Step::go_on;
    for (const Json& event : c.events) {
      // Only the last event of a case may end the round; an earlier stop would mean that a bound
      // was hit too soon.
      ASSERT_EQ(step, Step::go_on) << c.name;
      step = stream.handle(event);
    }
    EXPECT_EQ(step, c.last) << c.name;
    const RoundSuccess result = stream.success(false);
    EXPECT_EQ(result.output.size(), c.output) << c.name;
    EXPECT_EQ(parts.text_bytes(), c.text_bytes) << c.name;
    // Picks the rows cut by a bound. The row with a listed output within the bound also finishes,
    // but keeps its items and so is left out here.
    if (c.last == Step::finished && c.output == 0) {
      EXPECT_EQ(result.stop_reason, "max_output_tokens") << c.name;
    }
  }
}

}  // namespace
}  // namespace pelora
