// One assistant turn from the question to its outcome: the conversation input (context
// message, recent history, question), up to eight gateway rounds, the tool calls the
// model asks for between them, and the length note when the answer was cut.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/assistant/assistant_event.h"
#include "app/assistant/message_meta.h"
#include "app/assistant/message_parts.h"
#include "app/assistant/tool_calls.h"
#include "app/assistant/turn_begin.h"
#include "app/lib/records/map_context.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"
#include "core/chat/conversation.h"

namespace pelora {

struct AssistantState;
struct AuthState;

inline constexpr int kTurnRoundLimit = 8;
inline constexpr std::size_t kTurnTextChars = 8000;

struct TurnInputs {
  const TurnEvents& events;
  AssistantState* assistant = nullptr;  // stores for the context message and the tools
  AuthState& auth;
  UiLanguage language = UiLanguage::vi;
  const MapContext& map;
  std::string conversation_id;
  std::string turn_id;
  std::vector<HistoryEntry> history;  // oldest first
  std::string question;               // trimmed, not shortened
  const std::atomic<bool>& cancel;
  PartsCollector& parts;
  ToolDispatcher& tools;
  std::optional<std::chrono::milliseconds> round_time_limit = std::nullopt;  // tests of a stall
  // Begun when the answer begins: its first piece, or the first round's good end.
  TurnBegin* begin = nullptr;
};

struct TurnSuccess {
  std::optional<std::string> model;
  std::optional<std::string> stop_reason;
  TurnUsage usage;
  bool cancelled = false;
};

// A failure is one message the user reads, already localized.
using TurnOutcome = Result<TurnSuccess>;

// The history as the model sees it again: the last 24 entries, user and assistant ones
// with text only, each cut to 8000 characters, neighbours of one role merged, starting
// with the user and ending with the assistant.
std::vector<HistoryEntry> normalized_history(const std::vector<HistoryEntry>& history);

// The first 8000 characters, with "…" when the text was longer.
std::string shortened_turn_text(std::string_view text);

TurnOutcome run_assistant_turn(const TurnInputs& inputs);

}  // namespace pelora
