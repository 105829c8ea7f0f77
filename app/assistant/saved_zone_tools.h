// The assistant's list of the fishing zones saved on the user's account.
#pragma once

#include <optional>
#include <string>

#include "app/assistant/tool_calls.h"

namespace pelora {

inline constexpr std::size_t kZonesListed = 50;

// {count, zones} for the model from the backend's zone list: the first 50, in the
// backend's order, each with the members the model needs; `attached_id` marks the zone
// attached to the question.
Json fishing_zones_output(const Json& zones, const std::optional<std::string>& attached_id);

ToolResult list_fishing_zones(const ToolCallContext& context, const Json& arguments);

}  // namespace pelora
