// The developer message that opens every turn: where the user is and what the map
// shows, as plain English lines for the model.
#pragma once

#include <string>

#include "app/lib/records/map_context.h"
#include "app/lib/ui_language.h"
#include "core/base/timestamp.h"
#include "core/spots/spot_store.h"
#include "core/store/ais_store.h"

namespace pelora {

// Never fails: a store that is absent or cannot be read only removes its line.
std::string build_turn_context(const MapContext& map, UiLanguage language, const AisStore* ais, const SpotStore* spots,
                               const Clock& now = system_now);

}  // namespace pelora
