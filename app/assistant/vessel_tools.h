// The assistant's tools over the AIS store on this computer: where the own vessel is,
// and which vessels are around it or around a given point.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/assistant/own_position.h"
#include "app/assistant/tool_calls.h"
#include "core/ais/vessel_position.h"
#include "core/base/timestamp.h"
#include "core/store/ais_store.h"

namespace pelora {

// The assistant's stores of a call; only a test builds a call without them.
Result<AssistantState*> tool_stores(const ToolCallContext& context);

// Minutes from the position time to `now`, counted in whole seconds (truncated toward
// zero) and rounded to 0.1; negative for a time in the future. None when the text is not
// RFC 3339 with an offset.
std::optional<double> position_age_minutes(std::string_view position_at, SystemTime now);

// `now` less the age limit (whole seconds), as RFC 3339 UTC with as many fractional
// digits as the time needs: none, 3, 6 or 9.
std::string live_cutoff_text(SystemTime now, double max_age_minutes);

ToolResult get_own_vessel_position(const ToolCallContext& context, const Json& arguments);
ToolResult list_nearby_vessels(const ToolCallContext& context, const Json& arguments);

}  // namespace pelora
