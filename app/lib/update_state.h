// The update flow's shared state: the updater, the update that the last check found,
// and whether an install is running (taken with an atomic exchange so two installs
// never overlap).
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "core/base/guarded.h"

namespace pelora {

// What the update check found, and the updater; defined by the update module.
struct PendingUpdate;
struct Updater;

struct UpdateState {
  explicit UpdateState(std::shared_ptr<const Updater> updater_in) : updater(std::move(updater_in)) {}

  const std::shared_ptr<const Updater> updater;
  Guarded<std::shared_ptr<const PendingUpdate>> pending{"Update state lock poisoned"};
  std::atomic<bool> installing{false};
};

}  // namespace pelora
