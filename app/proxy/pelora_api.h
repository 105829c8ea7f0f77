// The page's road to the backend as the signed-in user, without ever holding a token:
// the method and path are checked against the path rule, the request goes out through
// the session's authorized request, and whatever the backend answers comes back as
// {status, json, body}, where body ("json", "empty" or "unreadable") says how the body
// came. An unreachable backend and an ended session come back the same way, as two
// answers made up here (body "json"); a redirect, which only the network in front sends,
// comes back as the unreachable backend. Only a refused method or path fails the command.
#pragma once

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

std::optional<Answer> pelora_api(AppState& state, const CommandArgs& args, const SharedReply& reply);

}  // namespace pelora
