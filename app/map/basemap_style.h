// Where the chart's online basemap style comes from. The page is built with its address
// (a build setting); PELORA_BASEMAP_STYLE_URL in the environment the application was
// started in overrides it, so tests and the demo can serve a style on this computer and
// stop it again. The override follows the backend's rules (https anywhere, plain http only
// to this computer); the page learns it from the native side only, so nothing the page
// shows can point the chart elsewhere.
#pragma once

#include <optional>
#include <string>

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

// The style the page loads without an override, as the page's build names it: the build
// setting PELORA_BASEMAP_STYLE_URL, else the dark style of the maker's map service.
std::string built_in_basemap_style_url();

// The maker's map service (build setting PELORA_MAP_SERVICE_ORIGIN), whose dark style
// takes its tiles, glyphs and sprites from the same origin.
std::string map_service_origin();

// Reads PELORA_BASEMAP_STYLE_URL anew at every call; none when unset or refused.
std::optional<std::string> basemap_style_override();

// `basemap_config`: {"styleUrl": the override, or null for the page's built-in style}.
Answer basemap_config(AppState& state, const CommandArgs& args);

}  // namespace pelora
