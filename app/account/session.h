// The one way to the backend as the signed-in user: a valid access token (restoring
// the session from the credential store on first need, refreshing it when it is about
// to expire) and requests that retry once with fresh tokens after a 401.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/account/account_client.h"
#include "app/account/auth_state.h"
#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

// A token; none when nobody is signed in (or the refresh was refused); or a failure
// text when the refresh could not be done (transport failure, "unexpected refresh
// answer", the backend's message or "HTTP <status>").
using TokenResult = Result<std::optional<std::string>>;

TokenResult valid_access_token(AuthState& auth);

// As valid_access_token, after the backend refused the current access token.
TokenResult force_token_refresh(AuthState& auth);

enum class AccessFailure {
  unreachable,  // the token step failed, or the request did not reach the backend
  signed_out,   // no token can be had, or 401 again after the one refresh
  cancelled,    // the caller's cancel flag ended the request while it was out
};

// base + path with the access token; after a 401, one forced refresh and one resend
// of the same request to the same base. No lock is held while the request is out. A
// `cancel` flag, when given, ends the request as soon as it is set.
Result<BackendAnswer, AccessFailure> authorized_request(
    AuthState& auth, HttpMethod method, std::string_view path, const std::optional<Json>& body,
    std::optional<std::chrono::milliseconds> time_limit = std::nullopt, const std::atomic<bool>* cancel = nullptr);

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
// the token is best effort: a failure costs only the sign-in after a restart, and is
// reported on standard error. Deleting ignores every failure.
void save_refresh_token(const AuthState& auth, std::string_view token);
void delete_refresh_token(const AuthState& auth);

}  // namespace pelora
