// The signed-in session, shared by the account commands and the assistant.
//
// One session operation at a time is in flight: a token step that restores the session
// from the credential store or refreshes it, or a sign-in or sign-out writing it. While
// one is (`busy`), every other token step and writer waits for it as a continuation in
// `waiters`, holding no thread, and a token step that waited takes the outcome of the
// refresh it waited for instead of sending one of its own (session.h).
//
// Two mutexes, held only for moments and never across a request or a credential-store
// call, taken in this order when both are held: the session lock, then the store lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/backend_answer.h"
#include "core/base/json_text.h"
#include "core/base/result.h"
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

// Why a token step gave no token while the sign-in holds (the session and the stored
// sign-in stay, and the next step renews again).
struct TokenFailure {
  // The transport failure, "unexpected refresh answer", the backend's message or
  // "HTTP <status>".
  std::string text;
  // The renewal's answer when it was the backend's "not now" (its rate limiter's 429,
  // whatever the body): readers take it as the backend's 429 to their own request. None
  // when the renewal did not get through.
  std::optional<BackendAnswer> not_now;
};

// A token; none when nobody is signed in (or the refresh was refused); or why the refresh
// could not be done. `token_word` (token_word.h) reads it for every reader.
using TokenResult = Result<std::optional<std::string>, TokenFailure>;

// Called once the session operation in flight has ended, on the thread that ended it: with
// the outcome of the token step that ran, or with null after a sign-in or sign-out (the
// waiter's own step must then run again).
using SessionWaiter = std::function<void(const TokenResult* outcome)>;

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
  // Guarded by session_lock, like the members after it up to store_lock; nobody at start.
  std::optional<SessionTokens> session;
  // A session operation is in flight; only it changes `session` until it ends.
  bool busy = false;
  std::vector<SessionWaiter> waiters;
  // Session writes (sign-in, sign-out, user record) so far: a waiter behind one does not
  // take the outcome of a refresh from before it.
  std::uint64_t writes = 0;
  // When the session's refresh token is not in the credential store (its write failed: a
  // keyring locked, an unlock prompt dismissed), the time of the last try, by `clock`:
  // a later token step tries again, asking nobody to unlock anything, once a minute has
  // passed, and so does the exit. Otherwise the next run would start from an older
  // token, which the backend may have spent.
  std::optional<SystemTime> token_unsaved_since_try;

  std::mutex store_lock;
  // Guarded by store_lock, like the member after it. Set once the credential store has
  // answered in this run (with the stored sign-in, or with nothing stored), or once a
  // sign-in or sign-out made reading it needless; never cleared. A read that failed
  // leaves it unset: a locked keyring or a Secret Service that did not answer is no word that
  // nothing is stored.
  bool store_checked = false;
  // By `clock`, when the store last left a token step without an answer (from the start of
  // a read while it is under way, from its end once it failed, as after an unlock prompt
  // the user dismissed): a later step asks again once a minute has passed, and asks
  // nobody to unlock anything. None before the first read, the only one that may prompt.
  std::optional<SystemTime> store_failed_at;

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
