// The cards the model draws inside the chat: a chart (`show_chart`) or a mini map with
// labelled points and lines (`show_map`). The model's arguments are cleaned against
// fixed limits; what does not fit is dropped silently, and only an argument that leaves
// nothing to draw fails. A card lands in the answer's parts and reaches the page as an
// "artifact" event before the call's "tool_end", so it shows while the answer streams.
#pragma once

#include <string>
#include <string_view>

#include "app/assistant/tool_calls.h"
#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

inline constexpr std::size_t kChartLabels = 400;
inline constexpr std::size_t kChartSeries = 8;
inline constexpr std::size_t kChartValues = 400;
inline constexpr std::size_t kMapPoints = 200;
inline constexpr std::size_t kMapLines = 20;
inline constexpr std::size_t kMapLinePairs = 500;

// A card that would pass what one answer keeps (kMaxKeptPartBytes) is not drawn.
inline constexpr std::string_view kNoRoomForCard =
    "not shown: this answer already holds as many cards as it can keep; give the rest in words";

// "a" + Unix milliseconds + "-" + a process-wide counter starting at 1, for example
// "a1767225600123-1". Proposals take theirs from the same counter.
std::string new_artifact_id();

// The chart card without its `id`: {"kind", "series", "title", "type":"chart", "unit",
// "x", "xLabel", "yLabel"}, or the English message for the model.
Result<Json> checked_chart_card(const Json& arguments);

// The map card without its `id`: {"lines", "points", "title", "type":"map"}.
Result<Json> checked_map_card(const Json& arguments);

// The executors: on success the card gets an id, goes into the parts and out as an
// "artifact" event; the model reads {"artifact_id", "show":true}.
ToolResult run_show_chart(const ToolCallContext& context, const Json& arguments);
ToolResult run_show_map(const ToolCallContext& context, const Json& arguments);

}  // namespace pelora
