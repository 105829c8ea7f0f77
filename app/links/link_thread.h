// The threads of the AIS links: started detached (nobody joins them; each ends by itself
// once it sees a stop flag), named for the system's tools, and reporting their end
// through a WorkerHandle.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/links/link_worker.h"

namespace pelora {

// Linux keeps 15 bytes of a thread's name: "ais-link udp:10110" becomes "ais-link udp:10",
// never cut inside a UTF-8 character.
std::string thread_name(std::string_view name);

// Starts `body` on a detached thread with the platform's default stack; the handle tells
// when it has ended. The system's text when no thread can be created.
Result<WorkerHandle> start_named_thread(std::string_view name, std::function<void()> body);

// Writing to a socket whose peer has gone must fail the write, not end the process.
void ignore_broken_pipe_signal();

// The real StartWorker: a thread "ais-link <key>" that runs run_link_worker.
Result<WorkerHandle> start_link_worker(WorkerInputs inputs);

// A worker's whole life: wait for the previous worker of the key, run the link's intake
// until a stop flag is set, then mark the link stopped.
void run_link_worker(WorkerInputs& inputs);

}  // namespace pelora
