// The shared state of the assistant's commands and tools: the three stores, the cancel
// flags of running turns and the current user guide.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "app/assistant/user_guide.h"
#include "core/base/guarded.h"
#include "core/chat/chat_store.h"
#include "core/spots/spot_store.h"
#include "core/store/ais_store.h"

namespace pelora {

inline constexpr const char* kAssistantLockPoisoned = "assistant lock poisoned";

// Set by assistant_cancel, read by the running turn; shared so that a turn keeps its
// flag even after the map entry is gone.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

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
