// Running one piece of start-up work on a thread with a stack of a chosen size.
#pragma once

#include <cstddef>
#include <functional>

#include "core/base/result.h"

namespace pelora::platform {

// Starts a thread with a stack of `stack_bytes`, runs `work` on it and waits for it.
// Fails with the system's error text when the thread cannot be created. `work` must
// not throw; the caller catches inside it.
Status run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work);

}  // namespace pelora::platform
