// The page hands the user guide of its current language to the assistant.
#pragma once

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

// `language` (optional UI language tag), `articles` (GuideArticle list) → the number of
// articles stored. Replaces the assistant's guide as a whole; on any failure the guide
// handed over before stays.
Answer assistant_set_guide(AppState& state, const CommandArgs& args);

}  // namespace pelora
