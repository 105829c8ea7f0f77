// The two tools that act on the user's chart. `show_on_map` moves it at once (a
// "fly_to" map action). `propose_map_view` never changes it: the model's suggestion is
// checked against fixed tables and the workspace the page described, what does not fit
// is dropped (and named to the model), and the rest reaches the page as a proposal card
// that only the user's Apply turns into a map change. One proposal per answer: the turn
// engine refuses a second one.
#pragma once

#include <chrono>
#include <utility>

#include "app/assistant/local_date.h"
#include "app/assistant/tool_calls.h"
#include "core/base/json_text.h"

namespace pelora {

inline constexpr std::string_view kProposalNote =
    "The user sees this proposal as a card with an Apply button and decides. Nothing changed on the map. Do not say "
    "it was applied; do not propose again in this answer.";

ToolResult run_show_on_map(const ToolCallContext& context, const Json& arguments);

// `today` is the computer's local date: the timeline's days are local days.
ToolResult run_propose_map_view(const ToolCallContext& context, const Json& arguments,
                                std::chrono::year_month_day today);

// The executor for the tool table, reading today's date from `today` at every call.
ToolExecutor propose_map_view_executor(LocalDateSource today);

// The proposal as stored in the answer's parts (`type` "proposal") and as sent in the
// "map_action" event (`type` "propose").
std::pair<Json, Json> proposal_action(const Json& proposal);

}  // namespace pelora
