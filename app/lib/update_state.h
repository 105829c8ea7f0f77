// The update flow's shared state: the update that the last check found, and whether
// an install is running (taken with an atomic exchange so two installs never overlap).
#pragma once

#include <atomic>
#include <memory>

#include "core/base/guarded.h"

namespace pelora {

// What the update check found; defined by the update module.
struct PendingUpdate;

struct UpdateState {
  Guarded<std::shared_ptr<const PendingUpdate>> pending{"Update state lock poisoned"};
  std::atomic<bool> installing{false};
};

}  // namespace pelora
