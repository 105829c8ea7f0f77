// get_fishing_closures: the legal fishing closures (spawning, breeding and nursery bans)
// active, upcoming or in any state on a day, optionally only those in the map's view,
// one compact record per closure with its texts in the user's language.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/assistant/tool_calls.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"

namespace pelora {

inline constexpr std::size_t kMaxClosures = 60;

// The member key + "_" + language ("en" for Chinese), else key + "_en": a text cut to
// `limit` characters with "…" when it was longer; a present member that is not a text,
// or none at all, gives null.
Json localized_field(const Json& object, UiLanguage language, std::string_view key, std::size_t limit);

// The closure's properties as the model reads them (22 members, missing ones null).
Json compact_closure(const Json& properties, UiLanguage language);

// Widens the box (west, south, east, north) over every position of a GeoJSON
// coordinate tree: an array whose first two elements are numbers is a position.
void extend_bbox(const Json& coordinates, std::array<double, 4>& box);

// [west, south, east, north] of a feature's geometry, 3 decimals; null without one.
Json closure_bbox(const Json& feature);

ToolResult run_fishing_closures_tool(const ToolCallContext& context, const Json& arguments);

}  // namespace pelora
