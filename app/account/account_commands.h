// The page's session commands. Each runs as a task on the async pool (it waits on the
// backend) and answers a SessionStatus, null, or a localized failure text;
// pelora_register_verify fails with an AccountError object instead.
#pragma once

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

Answer pelora_session(AppState& state, const CommandArgs& args);
Answer pelora_login(AppState& state, const CommandArgs& args);
Answer pelora_logout(AppState& state, const CommandArgs& args);
Answer pelora_change_password(AppState& state, const CommandArgs& args);
Answer pelora_register_verify(AppState& state, const CommandArgs& args);

}  // namespace pelora
