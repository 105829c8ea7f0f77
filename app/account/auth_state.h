// The signed-in session, shared by the account commands and the assistant.
//
// Two locks, always taken in this order when both are held: the session lock, then
// (briefly, inside the token step) the store lock. The session lock is held across a
// token refresh, so concurrent token requests queue behind one refresh; it is never
// held while an ordinary backend request is in flight. Commands run on worker threads,
// so a plain mutex is what makes a waiting task wait.
#pragma once

#include <cstdint>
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

struct AuthState {
  // `refresh_token_entry` may be null: nothing is then read or kept between runs.
  explicit AuthState(std::shared_ptr<CredentialEntry> entry, Clock now = system_now)
      : refresh_token_entry(std::move(entry)), clock(std::move(now)) {}
  AuthState(const AuthState&) = delete;
  AuthState& operator=(const AuthState&) = delete;

  std::mutex session_lock;
  std::optional<SessionTokens> session;  // guarded by session_lock; nobody at start

  std::mutex store_lock;
  // Guarded by store_lock. Set once the credential store was read in this run, or once
  // a sign-in or sign-out made reading it needless; never cleared.
  bool store_checked = false;

  const std::shared_ptr<CredentialEntry> refresh_token_entry;
  const Clock clock;
};

// The state start-up registers: nobody signed in, the refresh token in the Secret
// Service entry (service "qx.solvane.pelora.backend", user "refresh-token").
std::shared_ptr<AuthState> make_auth_state();

}  // namespace pelora
