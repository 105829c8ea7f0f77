// The process-wide shared states, looked up by type by the commands that name them.
// Filled by start-up (update, auth) and the setup step (assistant, links, ais), then
// only read; a member still empty when a command needs it is the "state not managed"
// failure, which cannot happen once setup has finished.
#pragma once

#include <memory>

namespace pelora {

struct UpdateState;
struct AuthState;
struct AssistantState;
struct AisState;
struct LinksHandle;

struct AppState {
  std::shared_ptr<UpdateState> update;
  std::shared_ptr<AuthState> auth;
  std::shared_ptr<AssistantState> assistant;
  std::shared_ptr<AisState> ais;
  std::shared_ptr<LinksHandle> links;
};

}  // namespace pelora
