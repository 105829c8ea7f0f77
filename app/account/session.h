// The one way to the backend as the signed-in user: a valid access token (restoring
// the session from the credential store on first need, and again at most once a minute
// while the store could not be read; refreshing it when it is about to expire) and
// requests that retry once with fresh tokens after a 401.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/account/account_client.h"
#include "app/account/auth_state.h"
#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

// Receives the outcome of a token step.
using TokenHandler = std::function<void(TokenResult)>;

// The session's access token for `then`, which runs at once on this thread when nothing
// has to wait (or when this call does the refresh itself); when another session operation
// is in flight, `then` waits for it holding no thread and runs afterwards as a task of the
// async pool, with the outcome of the refresh it waited for. `auth` must outlive `then`.
void with_access_token(AuthState& auth, TokenHandler then);

// As with_access_token, after the backend refused the current access token: the token is
// marked expired, or, when a refresh is already in flight, its new token is taken. The
// step stays forced while the session still holds the refused token, also when a session
// write came first; after a sign-in it takes the new session's token, after a sign-out none.
void with_forced_refresh(AuthState& auth, TokenHandler then);
// The same, naming the token the backend refused (see force_token_refresh below).
void with_forced_refresh(AuthState& auth, std::string refused, TokenHandler then);

// The same two, waiting on this thread: for code that holds its thread for longer anyway
// (an assistant turn streaming its answer) and for tests.
TokenResult valid_access_token(AuthState& auth);
TokenResult force_token_refresh(AuthState& auth);
// The same, naming the token the backend refused: when the session has moved on from it
// already (a refresh or sign-in meanwhile), its newer token is taken without a refresh.
TokenResult force_token_refresh(AuthState& auth, std::string refused);

// Whether nobody is signed in only because the credential store has not answered in this
// run: its last read failed (or one is under way), and neither a sign-in nor a sign-out
// has made reading it needless. Takes the store lock; may be called holding the session
// lock.
bool stored_sign_in_unread(AuthState& auth);

// Runs `write` as the one session operation in flight: at once when none is, otherwise on
// the thread that ends the one in flight (so `write` must be short: a credential-store
// call, the session changed under the session lock). No token step or other writer runs
// until `write` returns. Then `then` runs: here, or as a task of the async pool when the
// write had to wait. Nothing holds a thread while it waits.
void write_session(AuthState& auth, std::function<void()> write, std::function<void()> then);

enum class AccessFailure {
  unreachable,  // the token step failed, or the request did not reach the backend
  signed_out,   // no token can be had, or 401 again after the one refresh
  cancelled,    // the caller's cancel flag ended the request while it was out
};

using AccessResult = Result<BackendAnswer, AccessFailure>;
using AccessHandler = std::function<void(AccessResult)>;

// base + path with the access token; after the backend's own 401 (`refuses_token`), one
// forced refresh and one resend of the same request to the same base. A renewal answered
// 429 (before the request or after its 401) comes back as the answer, the backend's "not
// now" to this request, which is then not sent. No lock is held while the request is out, and
// waiting for a token holds no thread (see with_access_token). A `cancel` flag, when
// given, ends the request as soon as it is set, and must outlive `then`.
void authorized_request_then(AuthState& auth, HttpMethod method, std::string path, std::optional<Json> body,
                             std::optional<std::chrono::milliseconds> time_limit, const std::atomic<bool>* cancel,
                             AccessHandler then);

// The same, waiting on this thread.
AccessResult authorized_request(AuthState& auth, HttpMethod method, std::string_view path,
                                const std::optional<Json>& body,
                                std::optional<std::chrono::milliseconds> time_limit = std::nullopt,
                                const std::atomic<bool>* cancel = nullptr);

// Why the backend's own answer did not come: the request's failure, or the network's
// answer in its place (`answer_word`), which is the backend not reached; none when the
// answer is the backend's.
std::optional<AccessFailure> backend_not_reached(const AccessResult& answer);

// The sign-in, code-verification and refresh answer: {"result": {accessToken,
// refreshToken, accessTokenExpiresAt?, user?}}. Without a readable expiry the token
// counts as valid for 600 s from `now`.
std::optional<SessionTokens> parse_session_answer(const Json& answer, SystemTime now);

struct BackendError {
  std::optional<std::string> code;  // present (possibly empty) for 4xx answers only
  std::string message;
};

BackendError parse_error_answer(std::uint16_t status, const Json& answer);

// Both act on the entry of the backend the requests go to (backend_credential). Writing
// the token is best effort: a failure is reported on standard error (once, not at each
// try again) and noted in the session, whose later token steps write it again at most
// once a minute, asking nobody, until it is kept. Only a sign-in by hand may ask to unlock
// the keyring for it, never a renewal, which comes by itself all day. Deleting ignores
// every failure.
void save_refresh_token(AuthState& auth, std::string_view token, UnlockPrompt prompt);
void delete_refresh_token(const AuthState& auth);

// At exit: the session's refresh token written once more, asking nobody, when its last
// write failed, as the one session operation in flight; one in flight already is waited
// for up to `patience`. Returns at once when the token is kept.
void save_unsaved_sign_in(AuthState& auth, std::chrono::milliseconds patience);

}  // namespace pelora
