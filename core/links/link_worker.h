// The seam between the links manager and the threads that run links.
//
// Reconciliation decides which links run; starting one goes through a StartWorker
// function, so that tests watch what would start without any thread, and the threads,
// sockets and serial ports stay out of the manager. A WorkerHandle tells whether a
// worker's thread has ended and lets a successor wait for it; dropping a handle never
// waits.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/base/owned_fd.h"
#include "core/base/result.h"
#include "core/links/link_shared.h"
#include "core/links/link_spec.h"
#include "core/links/links_context.h"
#include "core/links/serial_ports.h"

namespace pelora {

// A TCP connection the network scan opened and the bytes it already read from it, handed
// to the automatic link of that endpoint so that nothing is read twice or lost.
struct HandedOverStream {
  OwnedFd connection;
  std::string bytes;
};

// Shared between a worker's thread, which marks the end, and whoever holds its handle.
class WorkerExit {
 public:
  void mark_ended() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    ended_cv_.notify_all();
  }
  bool ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }
  void wait() {
    std::unique_lock lock(mutex_);
    ended_cv_.wait(lock, [this] { return ended_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_cv_;
  bool ended_ = false;
};

class WorkerHandle {
 public:
  explicit WorkerHandle(std::shared_ptr<WorkerExit> exit) : exit_(std::move(exit)) {}
  bool ended() const { return exit_->ended(); }
  void wait() const { exit_->wait(); }

 private:
  std::shared_ptr<WorkerExit> exit_;
};

// Everything a worker is given. It owns its copies; the shared parts keep living for as
// long as the worker runs, whatever the manager does meanwhile.
struct WorkerInputs {
  LinkSpec spec;
  std::shared_ptr<LinkShared> link;
  std::shared_ptr<std::atomic<bool>> stop;  // this link's own stop flag
  std::shared_ptr<LinksContext> context;
  std::shared_ptr<const SerialPortProvider> serial_ports;
  std::optional<HandedOverStream> stream;   // for an endpoint the network scan found
  std::optional<WorkerHandle> predecessor;  // the previous worker of the same key
};

// Starts the worker of one link; the operating system's text when its thread cannot be
// created.
using StartWorker = std::function<Result<WorkerHandle>(WorkerInputs inputs)>;

}  // namespace pelora
