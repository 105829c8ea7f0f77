/*
 * Finds the credential entry for the current backend's origin, through an opener that
 * make_auth_state ties to the Secret Service.
 */
#include "app/account/auth_state.h"

#include "app/account/backend_base.h"

namespace pelora {

std::shared_ptr<CredentialEntry> backend_credential(const AuthState& auth) {
  // Calling an empty std::function would throw.
  return auth.credentials ? auth.credentials(backend_origin(backend_base_url())) : nullptr;
}

std::shared_ptr<AuthState> make_auth_state() {
  return std::make_shared<AuthState>([](const std::string& origin) {
    return open_secret_service_entry(std::string(kCredentialService), std::string(kCredentialUser), origin);
  });
}

}  // namespace pelora
