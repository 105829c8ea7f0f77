// The shared state of the assistant's commands and tools: the three stores, the cancel
// flags of running turns and the current user guide.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/assistant/user_guide.h"
#include "core/base/guarded.h"
#include "core/chat/chat_store.h"
#include "core/spots/spot_store.h"
#include "core/store/ais_store.h"

namespace pelora {

inline constexpr const char* kAssistantLockPoisoned = "assistant lock poisoned";

// A turn's stop: set by assistant_cancel, read by the running turn without a lock. A
// turn that waits for something other than the gateway (the sign-in's renewal) leaves a
// wake-up here, so that the stop ends that wait at once.
class StopFlag {
 public:
  // Sets the flag; a wake-up left meanwhile runs now, on this thread, once.
  void set() {
    raised_.store(true);
    std::function<void()> wake;
    {
      std::lock_guard lock(mutex_);
      wake = std::exchange(wake_, nullptr);
    }
    if (wake) wake();
  }
  bool is_set() const { return raised_.load(); }
  const std::atomic<bool>& raised() const { return raised_; }

  // `wake` runs once when the flag is set, or here and now when it is set already; a
  // later call replaces it, clear_wake() drops it.
  void on_set(std::function<void()> wake) {
    {
      std::lock_guard lock(mutex_);
      if (!raised_.load()) {
        wake_ = std::move(wake);
        return;
      }
    }
    wake();
  }
  void clear_wake() {
    std::lock_guard lock(mutex_);
    wake_ = nullptr;
  }

 private:
  std::atomic<bool> raised_{false};
  std::mutex mutex_;
  std::function<void()> wake_;
};

// Shared so that a turn keeps its flag even after the map entry is gone.
using CancelFlag = std::shared_ptr<StopFlag>;

struct AssistantState {
  AssistantState(SpotStore spot_store, AisStore ais_store, ChatStore chat_store)
      : spots(std::move(spot_store)), ais(std::move(ais_store)), chat(std::move(chat_store)) {}

  // Members are released in this order when the state goes.
  SpotStore spots;
  AisStore ais;
  ChatStore chat;
  Guarded<std::map<std::string, CancelFlag>> cancel_flags{kAssistantLockPoisoned};  // by request id
  Guarded<std::shared_ptr<const UserGuide>> guide{kAssistantLockPoisoned};          // none until handed over
};

}  // namespace pelora
