// The page's session commands. Each runs as a task on the async pool (it waits on the
// backend) and answers a SessionStatus, null, or a localized failure text;
// pelora_register_verify fails with an AccountError object instead. Where one waits for
// the session's token step or another session operation, it answers later, from a
// continuation (none returned), holding no thread meanwhile.
#pragma once

#include <optional>

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

std::optional<Answer> pelora_session(AppState& state, const CommandArgs& args, const SharedReply& reply);
std::optional<Answer> pelora_login(AppState& state, const CommandArgs& args, const SharedReply& reply);
std::optional<Answer> pelora_logout(AppState& state, const CommandArgs& args, const SharedReply& reply);
std::optional<Answer> pelora_change_password(AppState& state, const CommandArgs& args, const SharedReply& reply);
std::optional<Answer> pelora_register_verify(AppState& state, const CommandArgs& args, const SharedReply& reply);

}  // namespace pelora
