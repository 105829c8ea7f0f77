// Hands work to the GLib main loop, the one thread that owns the window and the web view.
#pragma once

#include <functional>

namespace pelora::platform {

// Runs `work` on the main loop's thread at its next turn, never inline, so that work
// posted in order runs in order even when posted from the main thread itself.
// Callable from any thread.
void post_to_main_loop(std::function<void()> work);

}  // namespace pelora::platform
