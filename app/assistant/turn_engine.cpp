#include "app/assistant/turn_engine.h"

#include <memory>
#include <utility>

#include "app/assistant/assistant_state.h"
#include "app/assistant/gateway_round.h"
#include "app/assistant/tool_arguments.h"
#include "app/assistant/tool_catalogue.h"
#include "app/assistant/turn_context.h"
#include "app/assistant/turn_input.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::size_t kHistoryEntries = 24;

constexpr LocalizedTexts kLengthNote{"\n\n_(Câu trả lời bị cắt vì quá dài.)_",
                                     "\n\n_(The answer was cut off because it was too long.)_",
                                     "\n\n_(คำตอบถูกตัดเพราะยาวเกินไป)_"};

Json message_item(std::string_view role, std::string content) {
  return {{"type", "message"}, {"role", std::string(role)}, {"content", std::move(content)}};
}

bool is_function_call(const Json& item) {
  return item.is_object() && item.contains("type") && item["type"] == "function_call";
}

// The guide as the turn starts; a poisoned guide lock leaves the turn without one.
std::shared_ptr<const UserGuide> guide_snapshot(AssistantState* assistant) {
  if (assistant == nullptr) return nullptr;
  auto guide = assistant->guide.lock();
  if (!guide) return nullptr;
  return **guide;
}

// The map-setup card may be offered once per answer; later calls are refused.
class SecondProposal final : public ToolDispatcher {
 public:
  ToolResult run(const ToolCallContext&, std::string_view, const Json&) override {
    return fail(std::string(kOneProposalPerAnswer));
  }
};

}  // namespace

std::string shortened_turn_text(std::string_view text) {
  std::string out;
  push_first_chars(out, text, kTurnTextChars);
  if (out.size() < text.size()) out += "…";
  return out;
}

std::vector<HistoryEntry> normalized_history(const std::vector<HistoryEntry>& history) {
  const std::size_t first = history.size() > kHistoryEntries ? history.size() - kHistoryEntries : 0;
  std::vector<HistoryEntry> kept;
  for (std::size_t i = first; i < history.size(); ++i) {
    const HistoryEntry& entry = history[i];
    if (entry.role != "user" && entry.role != "assistant") continue;
    if (trim_white_space(entry.text).empty()) continue;
    std::string text = shortened_turn_text(entry.text);
    if (!kept.empty() && kept.back().role == entry.role) {
      kept.back().text += "\n\n" + text;
    } else {
      kept.push_back({entry.role, std::move(text)});
    }
  }
  std::size_t start = 0;
  while (start < kept.size() && kept[start].role != "user") ++start;
  kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(start));
  if (!kept.empty() && kept.back().role == "user") kept.pop_back();
  return kept;
}

TurnOutcome run_assistant_turn(const TurnInputs& inputs) {
  TurnToolState turn_state{.guide = guide_snapshot(inputs.assistant)};
  const AisStore* ais = inputs.assistant != nullptr ? &inputs.assistant->ais : nullptr;
  const SpotStore* spots = inputs.assistant != nullptr ? &inputs.assistant->spots : nullptr;
  const std::string tools = to_json_text(tool_request_form(build_tool_definitions()));
  // What every request writes around its input ("[]" here): the catalogue, the model
  // and the turn id.
  const std::size_t around_input = gateway_request_body(TurnInput(), tools, inputs.turn_id).size() - 2;
  TurnInput input(kMaxRequestBytes - around_input);
  input.push(message_item("developer", build_turn_context(inputs.map, inputs.language, ais, spots)));
  for (auto& entry : normalized_history(inputs.history)) input.push_history(message_item(entry.role, entry.text));
  input.push(message_item("user", shortened_turn_text(inputs.question)));

  const RoundContext round_context{inputs.auth,    inputs.language,         inputs.cancel,
                                   inputs.parts,   inputs.events,           inputs.conversation_id,
                                   inputs.turn_id, inputs.round_time_limit, inputs.begin};
  const ToolCallContext call_context{.language = inputs.language,
                                     .assistant = inputs.assistant,
                                     .auth = &inputs.auth,
                                     .map = &inputs.map,
                                     .parts = inputs.parts,
                                     .events = inputs.events,
                                     .turn = &turn_state,
                                     .cancel = &inputs.cancel};
  TurnSuccess turn;
  TurnCallIds call_ids;
  bool proposal_made = false;
  for (int round = 0; round < kTurnRoundLimit; ++round) {
    RoundResult result = run_gateway_round(round_context, input, tools);
    if (!result) return fail(std::move(result).error());
    RoundSuccess& success = *result;
    turn.usage += success.usage;
    turn.stop_reason = success.stop_reason;
    if (success.model) turn.model = success.model;
    if (success.cancelled) {
      turn.cancelled = true;
      return turn;
    }
    // A round that ended well without a piece of answer (an empty one) begins it too.
    if (inputs.begin != nullptr) {
      if (auto begun = inputs.begin->begin(); !begun) return fail(std::move(begun).error());
    }
    // The calls run from the items as they came; the input carries them rebuilt, and
    // each call's output item the id its carried call has. A call that can go back
    // under no id is left out: nothing could pair its output with it. A call that is
    // not run goes back without its arguments; the arguments of one that runs count
    // against the turn's budget, and its output against the outputs' budget.
    struct RoundCall {
      const Json* item;
      std::string carried_id;
      std::optional<std::string_view> not_run;
    };
    std::vector<RoundCall> calls;
    for (const Json& item : success.output) {
      if (!is_function_call(item)) {
        input.push_carried(item);
        continue;
      }
      auto carried_id = call_ids.carried(item);
      if (!carried_id) continue;
      const auto not_run = calls.size() >= kToolCallsPerRound ? std::optional(kCallNotRun) : call_not_run_reason(item);
      Json carried = carried_call(item, *carried_id, !not_run);
      if (not_run) {
        input.push(carried);
      } else {
        input.push_call(carried);
      }
      calls.push_back({&item, std::move(*carried_id), not_run});
    }
    if (calls.empty()) break;
    for (const RoundCall& round_call : calls) {
      if (round_call.not_run) {
        input.push(not_run_output_item(round_call.carried_id, *round_call.not_run));
        continue;
      }
      const Json& call = *round_call.item;
      const bool proposal = call.contains("name") && call["name"] == "propose_map_view";
      SecondProposal refusal;
      ToolDispatcher& dispatcher = proposal && proposal_made ? static_cast<ToolDispatcher&>(refusal) : inputs.tools;
      ToolCallOutcome outcome = handle_tool_call(call_context, dispatcher, call);
      if (proposal && outcome.ok) proposal_made = true;
      if (outcome.ok) {
        input.push_output(outcome.output_item);
      } else {
        input.push_error_output(outcome.output_item);
      }
    }
    if (inputs.cancel.load()) {
      turn.cancelled = true;
      return turn;
    }
  }
  if (turn.stop_reason == "max_output_tokens") {
    const std::string note = kLengthNote.pick(inputs.language);
    push_text_part(inputs.parts, TextPartKind::text, note);
    inputs.events.emit(assistant_event::TextDelta{note});
  }
  return turn;
}

}  // namespace pelora
