// Where the page asks the weather service for data at a point (alerts, storm threats,
// impacts, conditions, forecasts). The service's own address stands unless
// PELORA_WEATHER_API_URL overrides it for tests and the demo, under the backend's rules
// (https anywhere, plain http only to this computer). The page learns the override from
// the native side only, and the page policy lets the page reach exactly that origin.
#pragma once

#include <optional>
#include <string>

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

// Reads PELORA_WEATHER_API_URL anew at every call; none when unset or refused.
std::optional<std::string> weather_api_override();

// `weather_service_config`: {"apiUrl": the override, or null for the service's own address}.
Answer weather_service_config(AppState& state, const CommandArgs& args);

}  // namespace pelora
