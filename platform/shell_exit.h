// The application's exit sequence behind request_exit (app_quit, closing the window,
// the restart after an update).
#pragma once

#include <functional>

namespace pelora::platform {

// Makes request_exit end the process from the main loop: the answers already queued
// for the page are handed to it first, then the process exits with the status, without
// running static destructors (detached tasks may still hold shared states; every store
// has written through). `before_exit` runs first on the main loop: the application
// stops its task pools there, so no new command work starts while the answers flush.
void install_shell_exit(std::function<void()> before_exit = {});

}  // namespace pelora::platform
