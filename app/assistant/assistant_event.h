// The progress of a running turn as the page sees it: one "assistant-event" per step,
// each tagged by `kind` and carrying the request id of the assistant_chat call it
// belongs to. Events are not stored or queued: what they show also lands in the
// answer's message parts, which a reloaded conversation reads instead.
#pragma once

#include <string>
#include <variant>

#include "core/base/json_text.h"

namespace pelora {

namespace assistant_event {

struct Conversation {
  std::string conversation_id;
  std::string title;
};
struct ThinkingDelta {
  std::string text;  // the next piece of the model's reasoning summary
};
struct TextDelta {
  std::string text;  // the next piece of the answer
};
struct ToolStart {
  std::string id;  // the gateway's call id
  std::string name;
  Json input;  // the tool arguments
};
struct ToolEnd {
  std::string id;
  std::string name;
  bool ok = false;
  std::string summary;
};
struct Artifact {
  Json artifact;  // a chart or mini-map card
};
struct MapAction {
  Json action;  // a map move or a map-setup proposal
};
// No data: the page reloads the spot book itself.
struct SpotsChanged {};

}  // namespace assistant_event

struct AssistantEvent {
  using Body = std::variant<assistant_event::Conversation, assistant_event::ThinkingDelta, assistant_event::TextDelta,
                            assistant_event::ToolStart, assistant_event::ToolEnd, assistant_event::Artifact,
                            assistant_event::MapAction, assistant_event::SpotsChanged>;

  std::string request_id;
  Body body;
};

// "conversation", "thinking_delta", "text_delta", "tool_start", "tool_end", "artifact",
// "map_action" or "spots_changed".
const char* assistant_event_kind(const AssistantEvent& event);

// The payload: `kind` first, then `request_id`, then the kind's own members in the
// order declared above. Nested JSON values (input, artifact, action) keep their keys in
// ascending order.
OrderedJson assistant_event_payload(const AssistantEvent& event);

// Where a turn's events go. The turn never learns whether an event arrived: a page
// that is closed or not listening simply misses it.
class AssistantEventSink {
 public:
  virtual ~AssistantEventSink() = default;
  virtual void emit(const AssistantEvent& event) = 0;
};

// Hands every event to the page as the app event "assistant-event", on the same road
// as command answers, so the turn's reply never overtakes its events.
class PageEventSink final : public AssistantEventSink {
 public:
  void emit(const AssistantEvent& event) override;
};

// The sink of a turn with its request id filled in: what the turn engine and the tool
// executors hold.
class TurnEvents {
 public:
  TurnEvents(AssistantEventSink& sink, std::string request_id) : sink_(sink), request_id_(std::move(request_id)) {}

  void emit(AssistantEvent::Body body) const { sink_.emit(AssistantEvent{request_id_, std::move(body)}); }
  const std::string& request_id() const { return request_id_; }

 private:
  AssistantEventSink& sink_;
  std::string request_id_;
};

}  // namespace pelora
