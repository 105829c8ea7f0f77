// The page's commands on the book of fishing spots, and where the own vessel is (the
// spot form fills in its position from it). All run on the main thread; none emits an
// event: the page refreshes its own list after its own changes.
#pragma once

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

// No arguments → FishingSpot list, most recently changed first.
Answer spots_list(AppState& state, const CommandArgs& args);

// `input` (SpotInput) → the stored FishingSpot.
Answer spots_create(AppState& state, const CommandArgs& args);

// `id` (signed 64-bit), `input` → the merged FishingSpot. A member left out keeps its
// field; a null note, depthM or rating empties it (the form's cleared field).
Answer spots_update(AppState& state, const CommandArgs& args);

// `id` → true when a spot was deleted, false when none had the id.
Answer spots_delete(AppState& state, const CommandArgs& args);

// No arguments → the own vessel's latest VesselPosition, however old, or null.
Answer own_vessel_position(AppState& state, const CommandArgs& args);

}  // namespace pelora
