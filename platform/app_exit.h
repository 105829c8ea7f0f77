// Ending the application on request (app_quit, the restart after an update).
//
// The request is posted, never carried out inline: the command that asks has to answer
// first, and the process then ends from the event loop. The shell installs its own
// handler, which runs its exit sequence; without one, the process ends through
// std::exit at the GLib main loop's next idle turn.
#pragma once

#include <functional>

namespace pelora::platform {

using ExitHandler = std::function<void(int status)>;

// Asks for the process to end with `status`. Returns at once; callable from any thread.
void request_exit(int status);

// Replaces what request_exit does and returns the handler it replaced. An empty handler
// restores the default.
ExitHandler set_exit_handler(ExitHandler handler);

}  // namespace pelora::platform
