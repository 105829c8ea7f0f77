// The parts of one assistant answer, built while its turn runs: runs of reasoning
// summary (with how long they took), runs of answer text, tool steps and cards. They
// are stored with the answer and let the page redraw it exactly as it streamed in.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/json_text.h"

namespace pelora {

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

// The steps' inputs and the cards of one answer together, as JSON text. The answer is
// stored whole and read again whenever its conversation is opened; past this, a step
// keeps no input and a card is not drawn (the answer's text has its own bound).
inline constexpr std::size_t kMaxKeptPartBytes = 2 * 1024 * 1024;

enum class TextPartKind { text, thinking };

// Owned by the chat command for one turn and handed to the turn engine. Each part is a
// JSON object tagged by `type` ("text", "thinking", "tool" or "artifact") with its
// members in ascending key order.
class PartsCollector {
 public:
  // Tests pass a clock they move by hand; the thinking durations come from it.
  explicit PartsCollector(MonotonicClock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  const Json& parts() const { return parts_; }
  Json& parts() { return parts_; }
  bool thinking_open() const { return thinking_start_.has_value(); }
  // Bytes of answer and reasoning text streamed into the parts so far.
  std::size_t text_bytes() const { return text_bytes_; }
  // What is left of kMaxKeptPartBytes for the steps' inputs and the cards.
  std::size_t room() const { return kept_bytes_ < kMaxKeptPartBytes ? kMaxKeptPartBytes - kept_bytes_ : 0; }

 private:
  friend void push_text_part(PartsCollector&, TextPartKind, std::string_view);
  friend void stamp_thinking_ms(PartsCollector&);
  friend void push_artifact_part(PartsCollector&, Json);
  friend void push_tool_part(PartsCollector&, std::string_view, std::string_view, const Json&);

  MonotonicClock clock_;
  Json parts_ = Json::array();
  // When the open thinking run got its first piece; none while no run is open.
  std::optional<std::chrono::steady_clock::time_point> thinking_start_;
  std::size_t text_bytes_ = 0;
  std::size_t kept_bytes_ = 0;  // the steps' inputs and the cards
};

// Adds a streamed piece: it grows the last part when that part has the same kind, else
// starts a new one. A text piece first closes an open thinking run; the first piece of
// a thinking run starts its clock. An empty piece changes nothing.
void push_text_part(PartsCollector& collector, TextPartKind kind, std::string_view piece);

// Closes the open thinking run, if any: the last thinking part gets `ms`, the whole
// milliseconds since the run's first piece.
void stamp_thinking_ms(PartsCollector& collector);

// A card or proposal shown in the chat: {"artifact", "type":"artifact"}, after closing
// an open thinking run. Its size counts against room(); the card tools check first.
void push_artifact_part(PartsCollector& collector, Json artifact);

// A tool call that starts: closes an open thinking run, then appends
// {"id", "input", "name", "state":"running", "type":"tool"}. The input's size counts
// against room().
void push_tool_part(PartsCollector& collector, std::string_view call_id, std::string_view name, const Json& input);

// A tool call that ended: the last part whose `id` is the call id gets `state` "ok" or
// "error" and the summary. No such part: nothing changes.
void close_tool_part(PartsCollector& collector, std::string_view call_id, bool ok, std::string_view summary);

// After the turn, before storing: an open thinking run gets its duration and a tool
// call that never ended is marked "error" (without a summary).
void finish_parts(PartsCollector& collector);

// The stored answer text: the text parts, each trimmed of white space, empty ones
// skipped, joined with one blank line. May be empty.
std::string answer_text(const Json& parts);

}  // namespace pelora
