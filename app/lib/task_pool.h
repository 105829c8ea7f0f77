// The two thread pools that run asynchronous commands as detached tasks.
//
// Each pool starts on its first task. The async pool runs the account, proxy, assistant
// and update commands; their HTTP calls block a thread for as long as the backend takes,
// so it is sized well above the core count. The blocking pool keeps the AIS links'
// commands (joining workers, network scans) from occupying those threads.
//
// The pools are never destroyed: a pool's destructor joins its threads, and a task
// blocked in a network call would hold up the exit, or race with other static
// destructors when the process ends through std::exit. The shell calls
// stop_task_pools() before it ends the process; running tasks are not waited for.
#pragma once

#include <cstddef>
#include <functional>

namespace pelora {

enum class TaskPool { async, blocking };

// Queues `task` on the pool, starting the pool first if needed. False once the pools
// were stopped (or a pool could not be started): the task was not queued and is
// destroyed unrun.
bool post_task(TaskPool pool, std::function<void()> task) noexcept;

// How many threads the pool runs once started.
std::size_t task_pool_threads(TaskPool pool) noexcept;

// For the exit path: no queued or later task starts any more. Returns at once.
void stop_task_pools() noexcept;

}  // namespace pelora
