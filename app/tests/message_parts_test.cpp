/*
 * Checks how pieces of a streamed answer are collected into an ordered JSON list of text,
 * thinking, tool and artifact parts, and how the plain answer text and the message's figures are
 * derived. Pieces of one kind in a row grow one part; another kind starts a new one. Thinking time
 * comes from a clock moved by hand, so the expected milliseconds are exact.
 */
#include <gtest/gtest.h>

#include "app/assistant/message_meta.h"
#include "app/assistant/message_parts.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;

// A monotonic clock that moves only when the test says so.
struct HandClock {
  std::chrono::steady_clock::time_point now{};
  MonotonicClock clock() {
    // The returned clock reads this object through a pointer, so declare the HandClock before the
    // collector that uses it.
    return [this] { return now; };
  }
};

TEST(MessageParts, ThinkingThenTextGiveTwoPartsAndTheThinkingTime) {
  HandClock hand;
  PartsCollector parts(hand.clock());
  push_text_part(parts, TextPartKind::thinking, "A");
  hand.now += 1500ms;
  push_text_part(parts, TextPartKind::thinking, "B");
  // The first text piece ends the thinking run at 1500.999 ms, which is cut to 1500, not rounded
  // up.
  hand.now += 999us;
  push_text_part(parts, TextPartKind::text, "C");
  // The thinking part is already closed, so these 5 s add nothing to its time.
  hand.now += 5s;
  push_text_part(parts, TextPartKind::text, "D");
  EXPECT_EQ(to_json_text(parts.parts()), R"([{"ms":1500,"text":"AB","type":"thinking"},{"text":"CD","type":"text"}])");
  EXPECT_FALSE(parts.thinking_open());
}

TEST(MessageParts, EveryOtherKindOfPartEndsARun) {
  HandClock hand;
  PartsCollector parts(hand.clock());
  push_text_part(parts, TextPartKind::text, "x");
  push_text_part(parts, TextPartKind::thinking, "");  // empty: nothing, and no clock started
  EXPECT_FALSE(parts.thinking_open());
  push_text_part(parts, TextPartKind::thinking, "plan");
  hand.now += 20ms;
  // A tool ends the thinking run just as text does, here at 20 ms.
  push_tool_part(parts, "c1", "show_chart", Json{{"title", "SST"}});
  push_artifact_part(parts, Json{{"type", "chart"}});
  // The tool is found by its id although an artifact has followed it, and it is completed in
  // place, keeping its position in the list.
  close_tool_part(parts, "c1", true, "Chart: SST");
  push_text_part(parts, TextPartKind::text, "y");
  push_text_part(parts, TextPartKind::thinking, "again");  // a later round: its own clock
  hand.now += 7ms;
  finish_parts(parts);
  EXPECT_EQ(
      to_json_text(parts.parts()),
      R"([{"text":"x","type":"text"},{"ms":20,"text":"plan","type":"thinking"},)"
      R"({"id":"c1","input":{"title":"SST"},"name":"show_chart","state":"ok","summary":"Chart: SST","type":"tool"},)"
      R"({"artifact":{"type":"chart"},"type":"artifact"},{"text":"y","type":"text"},)"
      R"({"ms":7,"text":"again","type":"thinking"}])");
  // Only text parts count, joined by a blank line; the thinking and the tool between them leave no
  // trace.
  EXPECT_EQ(answer_text(parts.parts()), "x\n\ny");
}

TEST(MessageParts, ATurnThatFailsInsideAToolStoresTheToolAsAnError) {
  HandClock hand;
  PartsCollector parts(hand.clock());
  push_tool_part(parts, "c1", "get_closures", Json::object());
  push_tool_part(parts, "c2", "get_closures", Json::object());
  close_tool_part(parts, "c1", false, "No closure list");
  // An id that no tool part has changes nothing and adds no part.
  close_tool_part(parts, "unknown", true, "ignored");
  // c2 was never closed, so finishing turns it into an error, without a summary because none was
  // given.
  finish_parts(parts);
  EXPECT_EQ(
      to_json_text(parts.parts()),
      R"([{"id":"c1","input":{},"name":"get_closures","state":"error","summary":"No closure list","type":"tool"},)"
      R"({"id":"c2","input":{},"name":"get_closures","state":"error","type":"tool"}])");
}

TEST(MessageParts, AnAnswerThatOnlyReasonedGetsItsTimeAtFinishing) {
  HandClock hand;
  PartsCollector parts(hand.clock());
  push_text_part(parts, TextPartKind::thinking, "hmm");
  // 2.345678 s is stored as 2345 ms, again cut to whole milliseconds.
  hand.now += 2s + 345678us;
  finish_parts(parts);
  EXPECT_EQ(to_json_text(parts.parts()), R"([{"ms":2345,"text":"hmm","type":"thinking"}])");
  EXPECT_EQ(answer_text(parts.parts()), "");
}

TEST(MessageParts, ATextPartWhoseTextWasReplacedGrowsFromEmpty) {
  PartsCollector parts;
  push_text_part(parts, TextPartKind::text, "a");
  // A number where the text should be must not break the next push: the part restarts from empty
  // and ends as "b".
  parts.parts().back()["text"] = 5;
  push_text_part(parts, TextPartKind::text, "b");
  EXPECT_EQ(to_json_text(parts.parts()), R"([{"text":"b","type":"text"}])");
}

TEST(MessageParts, TheAnswerTextJoinsTrimmedNonEmptyTextParts) {
  const struct {
    const char* parts;
    const char* text;
  } cases[] = {
      {R"([])", ""},
      {R"([{"type":"text","text":"  a \n"},{"type":"tool"},{"type":"text","text":"\u3000"},{"type":"text","text":"b"}])",
       "a\n\nb"},
      {R"([{"type":"thinking","text":"no"},{"type":"text","text":7},{"type":"text"}])", ""},
      {R"({"type":"text","text":"not a list"})", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(answer_text(Json::parse(c.parts)), c.text) << c.parts;
}

TEST(MessageMeta, KeysAreAscendingAndAbsentNamesAreNull) {
  MessageMeta meta;
  meta.duration_ms = 1234;
  meta.model = "m";
  // Usage adds up field by field: input 10 + 1 = 11, output 20 + 1 = 21, cache reads 4, cache
  // writes 5, thinking 6.
  meta.usage += TurnUsage{10, 20, 3, 4, 5};
  meta.usage += TurnUsage{1, 1, 1, 1, 1};
  EXPECT_EQ(
      to_json_text(message_meta_json(meta)),
      R"({"cancelled":false,"durationMs":1234,"model":"m","stopReason":null,)"
      R"("usage":{"cacheReadTokens":4,"cacheWriteTokens":5,"inputTokens":11,"outputTokens":21,"thinkingTokens":6}})");
  EXPECT_EQ(to_json_text(error_meta_json(87)), R"({"durationMs":87})");
}

}  // namespace
}  // namespace pelora
