/*
 * Turns one step of a running turn into the JSON object the page receives and passes it to the
 * platform as an app event. The sink's emit builds the payload, which takes its tag from the kind
 * function and then adds the members of whichever alternative the event body holds. Both visits
 * name each alternative without a generic fallback, so a new one added to the variant does not
 * compile until both handle it. Nothing is kept between events.
 */
#include "app/assistant/assistant_event.h"

#include "platform/app_events.h"

namespace pelora {
namespace {

// Joins several lambdas into one visitor. The using-declaration brings their call operators into
// one overload set; without it the call would be ambiguous between the bases.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Deduces the lambdas' unnamed types from the braces.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace

// Returns string literals, so the pointer stays valid after the event is gone.
const char* assistant_event_kind(const AssistantEvent& event) {
  return std::visit(Overloaded{
                        [](const assistant_event::Conversation&) { return "conversation"; },
                        [](const assistant_event::ThinkingDelta&) { return "thinking_delta"; },
                        [](const assistant_event::TextDelta&) { return "text_delta"; },
                        [](const assistant_event::ToolStart&) { return "tool_start"; },
                        [](const assistant_event::ToolEnd&) { return "tool_end"; },
                        [](const assistant_event::Artifact&) { return "artifact"; },
                        [](const assistant_event::MapAction&) { return "map_action"; },
                        [](const assistant_event::SpotsChanged&) { return "spots_changed"; },
                    },
                    event.body);
}

OrderedJson assistant_event_payload(const AssistantEvent& event) {
  OrderedJson payload = OrderedJson::object();
  // Assignment order becomes key order: a TextDelta "Hi" for request "r1" gives
  // {"kind":"text_delta","request_id":"r1","text":"Hi"}.
  payload["kind"] = assistant_event_kind(event);
  payload["request_id"] = event.request_id;
  std::visit(Overloaded{
                 [&](const assistant_event::Conversation& e) {
                   payload["conversation_id"] = e.conversation_id;
                   payload["title"] = e.title;
                 },
                 [&](const assistant_event::ThinkingDelta& e) { payload["text"] = e.text; },
                 [&](const assistant_event::TextDelta& e) { payload["text"] = e.text; },
                 [&](const assistant_event::ToolStart& e) {
                   payload["id"] = e.id;
                   payload["name"] = e.name;
                   payload["input"] = OrderedJson(e.input);
                 },
                 [&](const assistant_event::ToolEnd& e) {
                   payload["id"] = e.id;
                   payload["name"] = e.name;
                   payload["ok"] = e.ok;
                   payload["summary"] = e.summary;
                 },
                 [&](const assistant_event::Artifact& e) { payload["artifact"] = OrderedJson(e.artifact); },
                 [&](const assistant_event::MapAction& e) { payload["action"] = OrderedJson(e.action); },
                 [](const assistant_event::SpotsChanged&) {},
             },
             event.body);
  return payload;
}

// A page that is closed or not listening misses the event; the turn goes on.
void PageEventSink::emit(const AssistantEvent& event) {
  (void)platform::emit_event("assistant-event", assistant_event_payload(event));
}

}  // namespace pelora
