#include "app/account/session.h"

#include <cstdio>

#include "app/account/backend_base.h"
#include "core/base/time_parse.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::int64_t kRefreshMarginSeconds = 60;
constexpr std::int64_t kDefaultTokenLifetimeSeconds = 600;

std::int64_t seconds_since_epoch(SystemTime t) {
  return std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
}

std::int64_t unix_seconds(const AuthState& auth) { return seconds_since_epoch(auth.clock()); }

bool refusal_status(std::uint16_t status) {
  // 408 and 429 say "not now", not "no": the stored sign-in must survive them.
  return status >= 400 && status <= 499 && status != 408 && status != 429;
}

// First use in a run with nobody signed in: take the session from the stored token.
// Called with the session lock held.
void restore_once(AuthState& auth) {
  std::lock_guard store(auth.store_lock);
  if (auth.store_checked || auth.session) return;
  auth.store_checked = true;
  const auto entry = backend_credential(auth);
  if (!entry) return;
  auto stored = entry->read();
  if (!stored || !stored->has_value() || trim_white_space(**stored).empty()) return;
  auth.session = SessionTokens{"", std::move(**stored), nullptr, 0};
}

// Called with the session lock held, which keeps every other token request waiting
// until this refresh has ended.
TokenResult refresh_locked(AuthState& auth) {
  auto answer = backend_request("/api/v1/auth/refresh", Json{{"refreshToken", auth.session->refresh_token}});
  if (!answer) return fail(answer.error());
  if (answer->status == 200) {
    auto tokens = parse_session_answer(answer->json, auth.clock());
    if (!tokens) return fail("unexpected refresh answer");
    save_refresh_token(auth, tokens->refresh_token);
    auth.session = std::move(*tokens);
    return std::optional<std::string>(auth.session->access_token);
  }
  if (refusal_status(answer->status)) {
    delete_refresh_token(auth);
    auth.session.reset();
    return std::optional<std::string>{};
  }
  BackendError error = parse_error_answer(answer->status, answer->json);
  if (error.message.empty()) error.message = "HTTP " + std::to_string(answer->status);
  return fail(std::move(error.message));
}

}  // namespace

TokenResult valid_access_token(AuthState& auth) {
  std::lock_guard session(auth.session_lock);
  restore_once(auth);
  if (!auth.session) return std::optional<std::string>{};
  if (auth.session->expires_at - unix_seconds(auth) <= kRefreshMarginSeconds) return refresh_locked(auth);
  return std::optional<std::string>(auth.session->access_token);
}

TokenResult force_token_refresh(AuthState& auth) {
  {
    std::lock_guard session(auth.session_lock);
    if (auth.session) auth.session->expires_at = 0;
  }
  return valid_access_token(auth);
}

Result<BackendAnswer, AccessFailure> authorized_request(AuthState& auth, HttpMethod method, std::string_view path,
                                                        const std::optional<Json>& body,
                                                        std::optional<std::chrono::milliseconds> time_limit,
                                                        const std::atomic<bool>* cancel) {
  using Failed = Failure<AccessFailure>;
  const std::string base = backend_base_url();
  TokenResult token = valid_access_token(auth);
  for (int attempt = 1;; ++attempt) {
    if (!token) return Failed{AccessFailure::unreachable};
    if (!token->has_value()) return Failed{AccessFailure::signed_out};
    auto answer = send_json_request(method, base, path, body, **token, time_limit, cancel);
    if (!answer)
      return Failed{cancel != nullptr && cancel->load() ? AccessFailure::cancelled : AccessFailure::unreachable};
    if (answer->status != 401) return std::move(answer).value();
    if (attempt == 2) return Failed{AccessFailure::signed_out};
    token = force_token_refresh(auth);
  }
}

std::optional<SessionTokens> parse_session_answer(const Json& answer, SystemTime now) {
  if (!answer.is_object()) return std::nullopt;
  const auto result = answer.find("result");
  if (result == answer.end() || !result->is_object()) return std::nullopt;
  const auto access = result->find("accessToken");
  const auto refresh = result->find("refreshToken");
  if (access == result->end() || !access->is_string() || refresh == result->end() || !refresh->is_string()) {
    return std::nullopt;
  }
  SessionTokens tokens;
  tokens.access_token = access->get<std::string>();
  tokens.refresh_token = refresh->get<std::string>();
  tokens.expires_at = seconds_since_epoch(now) + kDefaultTokenLifetimeSeconds;
  if (const auto expiry = result->find("accessTokenExpiresAt"); expiry != result->end() && expiry->is_string()) {
    if (auto at = parse_rfc3339(expiry->get_ref<const std::string&>())) tokens.expires_at = seconds_since_epoch(*at);
  }
  const auto user = result->find("user");
  tokens.user = user == result->end() ? Json(nullptr) : *user;
  return tokens;
}

BackendError parse_error_answer(std::uint16_t status, const Json& answer) {
  std::string code;
  std::string message;
  if (answer.is_object()) {
    if (auto it = answer.find("errorCode"); it != answer.end() && it->is_string()) code = it->get<std::string>();
    if (auto it = answer.find("message"); it != answer.end() && it->is_string()) message = it->get<std::string>();
  }
  if (status >= 400 && status <= 499) return {std::move(code), std::move(message)};
  if (message.empty()) message = "HTTP " + std::to_string(status);
  return {std::nullopt, std::move(message)};
}

void save_refresh_token(const AuthState& auth, std::string_view token) {
  const auto entry = backend_credential(auth);
  if (!entry) return;
  auto saved = entry->write(token);
  if (!saved) {
    const std::string line = "pelora: could not save the sign-in to the keychain: " + saved.error() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

void delete_refresh_token(const AuthState& auth) {
  if (const auto entry = backend_credential(auth)) (void)entry->erase();
}

}  // namespace pelora
