// The fifteen tools the assistant's model may call, as the model sees them: name,
// description and parameter schema, in a fixed order. Every object is a sorted map, so
// the model reads each tool's parameters in alphabetical order.
#pragma once

#include <array>
#include <string_view>

#include "core/base/json_text.h"

namespace pelora {

// The tool names in catalogue order.
inline constexpr std::array<std::string_view, 15> kToolNames = {
    "get_own_vessel_position",
    "list_nearby_vessels",
    "get_fishing_conditions",
    "get_zone_conditions",
    "list_fishing_zones",
    "get_fishing_closures",
    "app_guide",
    "save_fishing_spot",
    "update_fishing_spot",
    "delete_fishing_spot",
    "list_fishing_spots",
    "show_chart",
    "show_map",
    "show_on_map",
    "propose_map_view",
};

// The map-setup presets a proposal may name, in the order the schema lists them.
inline constexpr std::array<std::string_view, 5> kWorkspacePresetIds = {"ws-tuna", "ws-small-pelagic", "ws-squid",
                                                                        "ws-weather", "ws-boundaries"};

// Byte for byte; "Show_Map" is not a tool.
bool is_catalogue_tool(std::string_view name);

// [{"description", "input_schema", "name"}, …] in catalogue order, built afresh.
Json build_tool_definitions();

// The "tools" array of a gateway request: {"description", "name", "parameters",
// "type":"function"} per definition; a missing member becomes null.
Json tool_request_form(const Json& definitions);

}  // namespace pelora
