// The application's entry routine: invoke key, shared states, application context,
// window, setup step, then the event loop until the process exits.
#pragma once

namespace pelora {

// Returns only when start-up fails, with the exit status; a running application ends
// through an exit request (app_quit, closing the window).
int run(int argc, char** argv);

}  // namespace pelora
