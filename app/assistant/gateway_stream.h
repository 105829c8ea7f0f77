// What one gateway round makes of the events of its streamed answer: text and
// reasoning pieces become message parts and page events as they come, output items,
// model, usage and stop reason are collected, and a terminal event ends the round.
// Nothing here touches the network: the round feeds it the parsed events.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/assistant/assistant_event.h"
#include "app/assistant/message_meta.h"
#include "app/assistant/message_parts.h"
#include "app/assistant/turn_begin.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

// Bounds of one answer, far beyond any the model writes: a gateway that streams on
// without end would otherwise grow the stored answer, the page's transcript and every
// later request of the turn. Passing one ends the round as a cut for length, with
// nothing of its output kept: no call of it runs, and the turn ends with its length note.
inline constexpr std::size_t kMaxTurnTextBytes = 256 * 1024;        // answer and reasoning text of a turn
inline constexpr std::size_t kMaxRoundItems = 64;                   // output items of one round
inline constexpr std::size_t kMaxRoundItemBytes = 4 * 1024 * 1024;  // their JSON text together
inline constexpr std::string_view kCutForLength = "max_output_tokens";

struct RoundSuccess {
  std::vector<Json> output;  // the model's output items, in order
  std::optional<std::string> model;
  std::optional<std::string> stop_reason;
  TurnUsage usage;
  bool cancelled = false;
};

// A failure is the text the user reads.
using RoundResult = Result<RoundSuccess>;

// What the round has read so far; a later response object overwrites what an earlier
// one set.
struct RoundProgress {
  std::vector<std::pair<std::size_t, Json>> collected_items;  // (position, item)
  std::optional<Json> output;                                 // of the last response object with one
  std::optional<std::string> model;
  TurnUsage usage;
  std::optional<std::string> stop_reason;
  std::size_t collected_bytes = 0;  // JSON text of the collected items
};

// Takes the model, the output list and the token usage from a response object; any
// other value changes nothing. Input tokens count without the cached and cache-written
// ones (0 when the gateway reports fewer in all than those two).
void read_response_usage(const Json& response, RoundProgress& round);

class GatewayStream {
 public:
  enum class Step {
    go_on,     // more events may come
    finished,  // a terminal event: the round succeeded, the rest is not read
    failed,    // the gateway reported a failure: failure_message()
  };

  // `begin`, when given, is begun by the first piece of the answer or its good end,
  // before anything of it reaches the parts or the page.
  GatewayStream(UiLanguage language, PartsCollector& parts, const TurnEvents& events, TurnBegin* begin = nullptr)
      : language_(language), parts_(parts), events_(events), begin_(begin) {}

  // Takes what it keeps of the event (an output item) out of it.
  Step handle(Json&& event);
  Step handle(const Json& event) { return handle(Json(event)); }

  const std::string& failure_message() const { return failure_; }
  // Whether an event of the stream's own types has come: a body without one (a page
  // answered with 200, an empty body, another service's JSON) is no answer at all.
  bool heard_event() const { return heard_event_; }
  const RoundProgress& progress() const { return round_; }

  // The round's result once it ends well (a terminal event, the end of a body that held
  // an event of the stream, or a cancel). The output is the last response object's
  // list; the collected items, ordered by position, when no response object carried
  // one, or when the last one was empty while items had been collected.
  RoundSuccess success(bool cancelled) const;
  // The same, taking the collected items out of the stream: the round's last word on it.
  RoundSuccess take_success(bool cancelled);

 private:
  Step text_piece(const Json& event, TextPartKind kind);
  Step collect_item(Json& event);
  // After a response object was read: a listed output past the bounds cuts the round.
  Step check_listed_output();
  Step cut_for_length();
  // False, with the failure noted, when what waited for the answer to begin failed.
  bool begin_answer();

  UiLanguage language_;
  PartsCollector& parts_;
  const TurnEvents& events_;
  TurnBegin* begin_;
  RoundProgress round_;
  std::string failure_;
  bool heard_event_ = false;
};

}  // namespace pelora
