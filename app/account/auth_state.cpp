#include "app/account/auth_state.h"

namespace pelora {

std::shared_ptr<AuthState> make_auth_state() {
  return std::make_shared<AuthState>(
      open_secret_service_entry(std::string(kCredentialService), std::string(kCredentialUser)));
}

}  // namespace pelora
