// The command router: the one entry from the page bridge to every command.
//
// The bridge calls invoke_handler on the main thread for each request whose invoke key
// it accepted. Synchronous commands run and answer before it returns; asynchronous ones
// are moved, whole, into a detached task and answer later, argument errors included.
// Every request that is handled is answered exactly once, and no exception leaves a
// command: whatever a body throws becomes its error text.
//
// Asynchronous commands answer from a pool thread: the bridge's Responder carries the
// answer over to the main thread itself.
#pragma once

#include <string_view>

#include "app/lib/app_state.h"
#include "app/lib/command_table.h"
#include "core/command/command.h"

namespace pelora {

// False when no command has the request's name; the request is then left untouched for
// the bridge to refuse with command_not_found().
bool invoke_handler(AppState& state, CommandRequest&& request);

// Runs a command found in a table (the application's, or a test's own). A null command is
// not handled. The row must have static storage: asynchronous tasks keep pointing at it.
// Tasks get their own copy of `state`, so they never depend on the caller's object.
bool dispatch(const CommandRow* command, AppState& state, CommandRequest&& request);

// The bridge's refusal of an unknown name: "Command <name> not found".
Answer command_not_found(std::string_view name);

}  // namespace pelora
