// spots_list: the whole book of fishing spots for the page.
#pragma once

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

// No page arguments → a JSON array of FishingSpot, most recently changed first.
Answer spots_list(AppState& state, const CommandArgs& args);

}  // namespace pelora
