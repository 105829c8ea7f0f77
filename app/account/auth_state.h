// The signed-in session, shared by the account commands and the assistant.
//
// Two locks, always taken in this order when both are held: the session lock, then
// (briefly, inside the token step) the store lock. The session lock is held across a
// token refresh, so concurrent token requests queue behind one refresh; it is never
// held while an ordinary backend request is in flight. Commands run on worker threads,
// so a plain mutex is what makes a waiting task wait.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/json_text.h"
#include "core/base/timestamp.h"
#include "platform/credential_store.h"

namespace pelora {

// Where the refresh token is kept between runs.
inline constexpr std::string_view kCredentialService = "qx.solvane.pelora.backend";
inline constexpr std::string_view kCredentialUser = "refresh-token";

struct SessionTokens {
  std::string access_token;     // empty after a restore from the credential store
  std::string refresh_token;    // also in the credential store; never shown or logged
  Json user;                    // the server's user object as it came; null when none
  std::int64_t expires_at = 0;  // access token expiry, whole seconds since the epoch
};

// The credential entry that keeps the refresh token of one backend origin; null when
// nothing is read or kept between runs.
using CredentialOpener = std::function<std::shared_ptr<CredentialEntry>(const std::string& origin)>;

struct AuthState {
  explicit AuthState(CredentialOpener opener, Clock now = system_now)
      : credentials(std::move(opener)), clock(std::move(now)) {}
  // One entry, whatever the backend (tests that are not about the binding); may be null.
  explicit AuthState(std::shared_ptr<CredentialEntry> entry, Clock now = system_now)
      : AuthState([entry](const std::string&) { return entry; }, std::move(now)) {}
  AuthState(const AuthState&) = delete;
  AuthState& operator=(const AuthState&) = delete;

  std::mutex session_lock;
  std::optional<SessionTokens> session;  // guarded by session_lock; nobody at start

  std::mutex store_lock;
  // Guarded by store_lock. Set once the credential store was read in this run, or once
  // a sign-in or sign-out made reading it needless; never cleared.
  bool store_checked = false;

  // A stored sign-in belongs to the backend it was made with: a run against another
  // backend (PELORA_BACKEND_URL) neither sends it there nor loses it to that backend's
  // refusal.
  const CredentialOpener credentials;
  const Clock clock;
};

// The credential entry of the backend the next request goes to; null when none.
std::shared_ptr<CredentialEntry> backend_credential(const AuthState& auth);

// The state start-up registers: nobody signed in, the refresh token in the Secret
// Service entry of service "qx.solvane.pelora.backend", user "refresh-token" and the
// backend's origin.
std::shared_ptr<AuthState> make_auth_state();

}  // namespace pelora
