// What happens around every tool call, whatever the tool: reading its arguments,
// recording it in the answer's parts, announcing it to the page, running its executor
// and handing its outcome back to the model.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/assistant/assistant_event.h"
#include "app/assistant/message_parts.h"
#include "app/lib/records/map_context.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

struct AssistantState;
struct AuthState;
struct UserGuide;

inline constexpr std::string_view kOneProposalPerAnswer =
    "only one proposal per answer: the first one is already shown";

// Calls of one round past this are not run: each may reach the backend or change the
// spot book, and a model led astray can ask for hundreds at once. The model is told, so
// it can ask again in the next round.
inline constexpr std::size_t kToolCallsPerRound = 16;
inline constexpr std::string_view kCallNotRun =
    "not run: at most 16 tool calls are run in one round; call it again in the next round if it is still needed";

struct ToolSuccess {
  Json output;
  std::string summary;  // shown on the page as the step's result, in the UI language
};

// A failure is its message; it goes back to the model and never ends the turn.
using ToolResult = Result<ToolSuccess>;

// What the calls of one turn share and nothing outlives: the guide as it was when the
// turn started (a hand-over during the turn does not change what the turn reads) and
// the number of spots the turn has saved, changed and deleted.
struct TurnToolState {
  std::shared_ptr<const UserGuide> guide;  // none before the first hand-over
  int spot_saves = 0;
  int spot_updates = 0;
  int spot_deletions = 0;
};

// What an executor may use; each takes only what it needs.
struct ToolCallContext {
  UiLanguage language = UiLanguage::vi;
  AssistantState* assistant = nullptr;
  AuthState* auth = nullptr;
  const MapContext* map = nullptr;
  PartsCollector& parts;
  const TurnEvents& events;
  TurnToolState* turn = nullptr;  // set by the turn engine for every call
  // The turn's cancel flag: backend lookups still out end as soon as it is set.
  const std::atomic<bool>* cancel = nullptr;
};

// The trimmed text of a string member, cut to its first `limit` characters; none when
// missing, not a string or blank.
std::optional<std::string> text_arg(const Json& arguments, std::string_view key, std::size_t limit);

// A finite JSON number (integers converted); a number written as a string is none.
std::optional<double> number_arg(const Json& arguments, std::string_view key);

using ToolExecutor = std::function<ToolResult(const ToolCallContext&, const Json& arguments)>;

// Runs a call by its exact name. The turn engine holds one; tests hand it a fake.
class ToolDispatcher {
 public:
  virtual ~ToolDispatcher() = default;
  virtual ToolResult run(const ToolCallContext& context, std::string_view name, const Json& arguments) = 0;
};

// Executors by exact name. A name without a row, in the catalogue or not, answers
// "unknown tool {name}": a tool whose executor does not exist never makes up a result.
class ToolTable final : public ToolDispatcher {
 public:
  explicit ToolTable(std::map<std::string, ToolExecutor, std::less<>> executors) : executors_(std::move(executors)) {}
  ToolResult run(const ToolCallContext& context, std::string_view name, const Json& arguments) override;

 private:
  std::map<std::string, ToolExecutor, std::less<>> executors_;
};

// The executors built so far.
ToolTable built_tool_table();

// The text the page shows for a failed step of `name` with message `message`.
std::string tool_failure_summary(std::string_view name, std::string_view message, UiLanguage language);

struct ToolCallOutcome {
  Json output_item;  // {"call_id", "output", "type":"function_call_output"} for the next request
  bool ok = false;
};

// One function call of the model, from start to end: tool part, "tool_start", executor,
// part update, "tool_end". A call past the bounds of `call_not_run_reason` is not run:
// only its output item, with the reason and the call id as `shortened_id` gives it, is
// made.
ToolCallOutcome handle_tool_call(const ToolCallContext& context, ToolDispatcher& dispatcher, const Json& call);

// The output item of a call that is not run, under the id its call went back with, with
// the reason for the model. Nothing is shown on the page for it.
Json not_run_output_item(std::string call_id, std::string_view reason);

}  // namespace pelora
