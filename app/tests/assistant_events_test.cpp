/*
 * Pins down the exact JSON text that the page receives for assistant events. Each case pairs an
 * event body with its payload, and later tests follow events through TurnEvents, which adds the
 * request id, and into the script that delivers them to the page. Payloads are compared as text
 * because comparing parsed objects could hide a change in member order.
 */
#include <gtest/gtest.h>

#include "app/assistant/assistant_event.h"
#include "app/tests/captured_events.h"
#include "platform/page_outbox.h"

namespace pelora {
namespace {

namespace ev = assistant_event;

TEST(AssistantEvents, EachKindHasItsMembersInOrderWithKindFirst) {
  // Only the event's own members keep their written order. Nested Json objects come out sorted by
  // key: the tool input is given as lon, lat, zoom but is sent as lat, lon, zoom. Null members
  // stay, and 107 and 107.0 keep their different number forms.
  const struct {
    AssistantEvent::Body body;
    const char* payload;
  } cases[] = {
      {ev::Conversation{"c-1", "Gió mùa"},
       R"({"kind":"conversation","request_id":"r1","conversation_id":"c-1","title":"Gió mùa"})"},
      {ev::ThinkingDelta{"Looking"}, R"({"kind":"thinking_delta","request_id":"r1","text":"Looking"})"},
      {ev::TextDelta{""}, R"({"kind":"text_delta","request_id":"r1","text":""})"},
      {ev::ToolStart{"call_1", "show_on_map", Json{{"lon", 107}, {"lat", 10.5}, {"zoom", nullptr}}},
       R"({"kind":"tool_start","request_id":"r1","id":"call_1","name":"show_on_map","input":{"lat":10.5,"lon":107,"zoom":null}})"},
      {ev::ToolEnd{"call_1", "show_on_map", false, "Không thể di chuyển bản đồ"},
       R"({"kind":"tool_end","request_id":"r1","id":"call_1","name":"show_on_map","ok":false,"summary":"Không thể di chuyển bản đồ"})"},
      {ev::Artifact{Json{{"type", "chart"}, {"id", "a1-1"}, {"series", Json::array()}}},
       R"({"kind":"artifact","request_id":"r1","artifact":{"id":"a1-1","series":[],"type":"chart"}})"},
      {ev::MapAction{Json{{"type", "fly_to"}, {"center", {107.0, 10.0}}}},
       R"({"kind":"map_action","request_id":"r1","action":{"center":[107.0,10.0],"type":"fly_to"}})"},
      {ev::SpotsChanged{}, R"({"kind":"spots_changed","request_id":"r1"})"},
  };
  for (const auto& c : cases) {
    const AssistantEvent event{"r1", c.body};
    EXPECT_EQ(to_json_text(assistant_event_payload(event)), c.payload);
  }
}

TEST(AssistantEvents, ATextFromOutsideThatIsNotUtf8StillMakesAnEvent) {
  // The byte 0xff can never occur in UTF-8. It becomes the replacement character, bytes EF BF BD,
  // so one bad byte does not cost the whole event.
  const AssistantEvent event{"r1", ev::TextDelta{"ca\xff"}};
  EXPECT_EQ(to_json_text(assistant_event_payload(event)),
            "{\"kind\":\"text_delta\",\"request_id\":\"r1\",\"text\":\"ca\xEF\xBF\xBD\"}");
}

TEST(AssistantEvents, ATurnsEventsCarryItsRequestIdInEmissionOrder) {
  testing::CapturedEvents captured;
  // The request id is given once here, and the emit calls below pass only bodies.
  const TurnEvents turn(captured, "req-7");
  turn.emit(ev::TextDelta{"a"});
  turn.emit(ev::SpotsChanged{});
  EXPECT_EQ(captured.payloads(), (std::vector<std::string>{
                                     R"({"kind":"text_delta","request_id":"req-7","text":"a"})",
                                     R"({"kind":"spots_changed","request_id":"req-7"})",
                                 }));
}

TEST(AssistantEvents, ThePageScriptKeepsTheEventsMemberOrder) {
  const AssistantEvent event{"r1", ev::Conversation{"c", "t"}};
  // The optional chaining in the script makes the call do nothing when the page has no
  // __PELORA_INTERNALS__ object.
  EXPECT_EQ(
      platform::ordered_event_script("assistant-event", assistant_event_payload(event)),
      R"(window.__PELORA_INTERNALS__?.emit("assistant-event",{"kind":"conversation","request_id":"r1","conversation_id":"c","title":"t"}))");
}

TEST(AssistantEvents, WithNoPageOpenTheSinkDropsTheEventQuietly) {
  // There is no expectation to check: the test passes when emit returns normally.
  PageEventSink sink;
  sink.emit(AssistantEvent{"r1", ev::TextDelta{"x"}});  // must neither throw nor block
}

}  // namespace
}  // namespace pelora
