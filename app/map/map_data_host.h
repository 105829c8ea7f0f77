// Where the page reads ocean data: the map-data host's base address. It is a build
// setting; PELORA_MAPDATA_URL overrides it for tests and the demo under the same rules
// as the backend's override (https anywhere, plain http only to this computer). The page
// learns it from the native side only, so nothing the page shows can point it elsewhere.
#pragma once

#include <string>
#include <string_view>

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

// The built-in map-data host origin (a build setting), without a trailing slash.
std::string_view built_in_map_data_base();

// Reads PELORA_MAPDATA_URL anew at every call.
std::string map_data_base_url();

// Whether the page may run its automatic trip download in this run: PELORA_OFFLINE_AUTO=off
// holds it off (the demo and the end-to-end tests, where background requests to the
// stand-in would surprise), read anew at every call.
bool offline_auto_allowed();

// `map_data_config`: {"baseUrl": the map-data host's base address, "offlineAuto": whether
// the automatic trip download may run}.
Answer map_data_config(AppState& state, const CommandArgs& args);

}  // namespace pelora
