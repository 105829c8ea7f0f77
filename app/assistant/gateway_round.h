// One round of a turn: the request to the AI gateway and the reading of its streamed
// answer, with one renewal and resend after a 401.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/account/auth_state.h"
#include "app/assistant/assistant_event.h"
#include "app/assistant/gateway_stream.h"
#include "app/assistant/message_parts.h"
#include "app/assistant/turn_input.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"

namespace pelora {

// What stays the same for every round of a turn.
struct RoundContext {
  AuthState& auth;
  UiLanguage language;
  const std::atomic<bool>& cancel;  // set by assistant_cancel; seen while bytes are awaited
  PartsCollector& parts;
  const TurnEvents& events;
  std::string conversation_id;
  std::string turn_id;
  // Replaces the gateway client's 300 s for the whole exchange (tests of a stall).
  std::optional<std::chrono::milliseconds> time_limit;
  // Begun by the first piece of the answer (none: nothing waits for it).
  TurnBegin* begin = nullptr;
};

// {"input", "model":"assistant", "stream":true, "tools", "turn_id"}, keys ascending, as
// JSON text written from the input's item texts and the tool list's text (`tools_text`),
// so a request copies the turn's input once, into the body.
std::string gateway_request_body(const TurnInput& input, std::string_view tools_text, std::string_view turn_id);

// Sends the conversation input and the tool list (its JSON text) and follows the answer. Pieces of
// text and reasoning reach the parts and the page as they arrive and stay whatever the
// round's end. A cancel ends the round at once as a success with `cancelled`. A 2xx
// body that ends without one event of the stream fails, before the answer begins.
RoundResult run_gateway_round(const RoundContext& context, const TurnInput& input, std::string_view tools_text);

}  // namespace pelora
