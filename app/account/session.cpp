#include "app/account/session.h"

#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <utility>

#include "app/account/backend_base.h"
#include "app/account/token_word.h"
#include "app/lib/task_pool.h"
#include "core/base/time_parse.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::int64_t kRefreshMarginSeconds = 60;
constexpr std::int64_t kDefaultTokenLifetimeSeconds = 600;
// A keyring that keeps failing, or prompts to unlock, is not asked at every request.
constexpr std::chrono::seconds kStoreAskedAgainAfter{60};

std::int64_t seconds_since_epoch(SystemTime t) {
  return std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
}

std::int64_t unix_seconds(const AuthState& auth) { return seconds_since_epoch(auth.clock()); }

// A renewal that did not get through: the sign-in holds, and the next step tries again.
Failure<TokenFailure> renewal_failed(std::string text) { return {TokenFailure{std::move(text), std::nullopt}}; }

// Writes the token and notes in the session whether it is kept; a failure is told when
// `tell` says so: once for a token, not at every try again after it.
void write_refresh_token(AuthState& auth, std::string_view token, UnlockPrompt prompt, bool tell) {
  const auto entry = backend_credential(auth);
  if (!entry) return;
  auto saved = entry->write(token, prompt);
  {
    std::lock_guard lock(auth.session_lock);
    if (saved) {
      auth.token_unsaved_since_try.reset();
    } else {
      auth.token_unsaved_since_try = auth.clock();
    }
  }
  if (!saved && tell) {
    const std::string line = "pelora: could not save the sign-in to the keychain: " + saved.error() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

// Called with the session lock held.
bool expiring(const AuthState& auth) { return auth.session->expires_at - unix_seconds(auth) <= kRefreshMarginSeconds; }

// The session an earlier run left in the credential store; none when nothing usable is
// stored (or nothing is kept between runs); a failure when the store could not be read.
Result<std::optional<SessionTokens>> stored_session(const AuthState& auth, UnlockPrompt prompt) {
  const auto entry = backend_credential(auth);
  if (!entry) return std::optional<SessionTokens>{};
  auto stored = entry->read(prompt);
  if (!stored) return fail(std::move(stored).error());
  if (!stored->has_value() || trim_white_space(**stored).empty()) return std::optional<SessionTokens>{};
  return std::optional<SessionTokens>(SessionTokens{"", std::move(**stored), nullptr, 0});
}

// With nobody signed in: whether this step reads the credential store. Only until it has
// answered, and after a failed read only once a minute has passed; a clock set back counts
// as the minute passed, so a time fix at sea does not put the read off for as long as it
// stepped. Called with both locks held.
bool store_read_due(const AuthState& auth, SystemTime now) {
  if (auth.store_checked) return false;
  if (!auth.store_failed_at) return true;
  const auto since = now - *auth.store_failed_at;
  return since >= kStoreAskedAgainAfter || since < SystemTime::duration::zero();
}

// Whether this step writes the session's refresh token again, the last write having
// failed: once a minute at most, counted like the store's reads. Called with the session
// lock held.
bool token_save_due(const AuthState& auth, SystemTime now) {
  if (!auth.session || !auth.token_unsaved_since_try) return false;
  const auto since = now - *auth.token_unsaved_since_try;
  return since >= kStoreAskedAgainAfter || since < SystemTime::duration::zero();
}

// The refresh request and what its answer does to the session. Runs as the operation in
// flight, so nothing else changes the session meanwhile; the session lock is taken only to
// read and write it, never across the request or the credential store.
TokenResult refresh(AuthState& auth) {
  std::string refresh_token;
  {
    std::lock_guard lock(auth.session_lock);
    refresh_token = auth.session->refresh_token;
  }
  auto answer = backend_request("/api/v1/auth/refresh", Json{{"refreshToken", refresh_token}});
  if (!answer) return renewal_failed(answer.error());
  const RenewalWord word = renewal_word(*answer);
  switch (word) {
    case RenewalWord::renewed: {
      auto tokens = parse_session_answer(answer->json, auth.clock());
      if (!tokens) return renewal_failed("unexpected refresh answer");
      // A keyring locked meanwhile keeps the token it had for now: later token steps, and
      // the exit, write the newest one once it opens (token_save_due).
      save_refresh_token(auth, tokens->refresh_token, UnlockPrompt::never);
      std::lock_guard lock(auth.session_lock);
      auth.session = std::move(*tokens);
      return std::optional<std::string>(auth.session->access_token);
    }
    case RenewalWord::refused: {
      delete_refresh_token(auth);
      std::lock_guard lock(auth.session_lock);
      auth.session.reset();
      return std::optional<std::string>{};
    }
    case RenewalWord::not_now:
    case RenewalWord::failed:
      break;
  }
  BackendError error = parse_error_answer(answer->status, answer->json);
  if (error.message.empty()) error.message = "HTTP " + std::to_string(answer->status);
  TokenFailure failure{std::move(error.message), std::nullopt};
  if (word == RenewalWord::not_now) failure.not_now = std::move(answer).value();
  return Failure<TokenFailure>{std::move(failure)};
}

// A use with nobody signed in, until the store has answered, takes the session from the
// stored token, which then has to be refreshed at once. It runs as the operation in flight,
// so a sign-in or sign-out waits for it and has the last word.
TokenResult restore_and_refresh(AuthState& auth, std::optional<UnlockPrompt> restore) noexcept {
  try {
    if (restore) {
      auto stored = stored_session(auth, *restore);
      {
        std::lock_guard store(auth.store_lock);
        if (stored) {
          auth.store_checked = true;
        } else {
          // Nobody is signed in for now; a later step asks again, a minute after this
          // answer, however long the user took over an unlock prompt.
          auth.store_failed_at = auth.clock();
        }
      }
      if (!stored || !*stored) return std::optional<std::string>{};
      std::lock_guard lock(auth.session_lock);
      auth.session = std::move(**stored);
    }
    return refresh(auth);
  } catch (const std::exception& e) {
    return renewal_failed(e.what());
  } catch (...) {
    return renewal_failed("the token refresh failed without an error text");
  }
}

// Ends the operation in flight: the next may start, and everyone who waited goes on. A
// token step queued behind a session write (a sign-out above all) must not take the
// outcome of the refresh that ran before that write: once a waiter has written the
// session, every waiter after it runs its own step again.
void end_operation(AuthState& auth, const TokenResult* outcome) {
  std::vector<SessionWaiter> waiting;
  std::uint64_t writes = 0;
  {
    std::lock_guard lock(auth.session_lock);
    auth.busy = false;
    waiting.swap(auth.waiters);
    writes = auth.writes;
  }
  for (auto& waiter : waiting) {
    bool written = false;
    {
      std::lock_guard lock(auth.session_lock);
      written = auth.writes != writes;
    }
    try {
      waiter(written ? nullptr : outcome);
    } catch (...) {
      // A waiter that failed loses only its own continuation; the others still go on.
    }
  }
}

// Goes on as a task of the async pool; an exception ends the task, not the pool's thread.
// When the pools have stopped (the application is closing) the work is dropped, and a
// command's reply it held answers by itself.
void resume_on_pool(std::function<void()> work) {
  (void)post_task(TaskPool::async, [work = std::move(work)] {
    try {
      work();
    } catch (...) {
    }
  });
}

// What a token step asks for: the session's token, or, after the backend refused
// `refused`, a newer one. The refusal holds for as long as the session still has that
// token: a write that leaves it in place (the user record after a password change) keeps
// the step forced, one that replaced it (a sign-in) or ended the session does not.
struct TokenWant {
  std::optional<std::string> refused;
};

// The current access token counts as refused: the backend refused it just now.
TokenWant refusing_current(AuthState& auth) {
  std::lock_guard lock(auth.session_lock);
  if (!auth.session) return {};
  return {auth.session->access_token};
}

// The token step: the outcome when this call can give it (at once, or by restoring and
// refreshing itself as the operation in flight); none when another operation is in
// flight, and `waiter` is then queued on it.
std::optional<TokenResult> token_step(AuthState& auth, const TokenWant& want, SessionWaiter waiter) {
  std::unique_lock lock(auth.session_lock);
  if (auth.busy) {
    auth.waiters.push_back(std::move(waiter));
    return std::nullopt;
  }
  if (want.refused && auth.session && auth.session->access_token == *want.refused) auth.session->expires_at = 0;
  // Whether this step reads the store, and whether that read may ask to unlock the
  // keyring: only the run's first may. The prompt covers the fisher's screen, and a read
  // asked again every minute would bring it back as often as he dismisses it; a keyring
  // unlocked by anything else is read again all the same.
  std::optional<UnlockPrompt> restore;
  if (!auth.session) {
    std::lock_guard store(auth.store_lock);
    const SystemTime now = auth.clock();
    if (store_read_due(auth, now)) {
      restore = auth.store_failed_at ? UnlockPrompt::never : UnlockPrompt::may_ask;
      auth.store_failed_at = now;
    }
  }
  if (!restore) {
    if (!auth.session) return TokenResult(std::optional<std::string>{});
    if (!expiring(auth)) {
      TokenResult token(std::optional<std::string>(auth.session->access_token));
      if (!token_save_due(auth, auth.clock())) return token;
      // The newest token is not kept yet: written again as the operation in flight, so it
      // is the session's own. A refresh would write it anyway, so only a step that needs
      // none does this.
      auth.busy = true;
      auth.token_unsaved_since_try = auth.clock();
      std::string refresh_token = auth.session->refresh_token;
      lock.unlock();
      try {
        write_refresh_token(auth, refresh_token, UnlockPrompt::never, false);
      } catch (...) {
        // The token stays unsaved and is tried again in a minute; the step gives its token.
      }
      // Waiters run their own steps: one forced behind this must not take this token.
      end_operation(auth, nullptr);
      return token;
    }
  }
  auth.busy = true;
  lock.unlock();
  TokenResult outcome = restore_and_refresh(auth, restore);
  end_operation(auth, &outcome);
  return outcome;
}

void token_then(AuthState& auth, TokenWant want, TokenHandler then) {
  auto handler = std::make_shared<TokenHandler>(std::move(then));
  auto outcome = token_step(auth, want, [&auth, want, handler](const TokenResult* shared) {
    std::optional<TokenResult> taken;
    if (shared != nullptr) taken = *shared;
    resume_on_pool([&auth, want, handler, taken = std::move(taken)]() mutable {
      // The session was written meanwhile: the step runs again on what it is now.
      if (!taken) return token_then(auth, std::move(want), std::move(*handler));
      (*handler)(std::move(*taken));
    });
  });
  if (outcome) (*handler)(std::move(*outcome));
}

TokenResult token_waiting_here(AuthState& auth, const TokenWant& want) {
  for (;;) {
    auto woken = std::make_shared<std::promise<std::optional<TokenResult>>>();
    auto later = woken->get_future();
    auto outcome = token_step(auth, want, [woken](const TokenResult* shared) {
      woken->set_value(shared != nullptr ? std::optional<TokenResult>(*shared) : std::nullopt);
    });
    if (outcome) return std::move(*outcome);
    if (auto shared = later.get()) return std::move(*shared);
  }
}

// One authorized exchange; `token` gets a token (forced or not) for a continuation, at once
// or later.
struct Exchange {
  HttpMethod method;
  std::string base;
  std::string path;
  std::optional<Json> body;
  std::optional<std::chrono::milliseconds> time_limit;
  const std::atomic<bool>* cancel;
  AccessHandler then;
  std::function<void(AuthState&, TokenWant, TokenHandler)> token;
};

void send_attempt(AuthState& auth, const std::shared_ptr<Exchange>& x, int attempt, const TokenResult& token) {
  using Failed = Failure<AccessFailure>;
  switch (token_word(token)) {
    case TokenWord::token:
      break;
    case TokenWord::signed_out:
      return x->then(Failed{AccessFailure::signed_out});
    case TokenWord::not_now:
      // The rate limiter's 429 to the renewal stands for its 429 to this request, which it
      // would hold back too: the reader tells it as the backend's "not now".
      return x->then(*token.error().not_now);
    case TokenWord::unreachable:
      return x->then(Failed{AccessFailure::unreachable});
  }
  auto answer = send_json_request(x->method, x->base, x->path, x->body, **token, x->time_limit, x->cancel);
  if (!answer) {
    const bool cancelled = x->cancel != nullptr && x->cancel->load();
    return x->then(Failed{cancelled ? AccessFailure::cancelled : AccessFailure::unreachable});
  }
  // Only the backend's own 401 refuses the token: a proxy's 401 page renews nothing, and
  // its reader takes it for the network's answer it is.
  if (!refuses_token(*answer)) return x->then(std::move(answer).value());
  if (attempt == 2) return x->then(Failed{AccessFailure::signed_out});
  x->token(auth, TokenWant{**token}, [&auth, x](TokenResult fresh) { send_attempt(auth, x, 2, fresh); });
}

void start_exchange(AuthState& auth, std::shared_ptr<Exchange> x) {
  x->base = backend_base_url();  // computed once: the retry goes to the same backend
  x->token(auth, TokenWant{}, [&auth, x](TokenResult token) { send_attempt(auth, x, 1, token); });
}

}  // namespace

void with_access_token(AuthState& auth, TokenHandler then) { token_then(auth, TokenWant{}, std::move(then)); }

void with_forced_refresh(AuthState& auth, TokenHandler then) {
  token_then(auth, refusing_current(auth), std::move(then));
}

void with_forced_refresh(AuthState& auth, std::string refused, TokenHandler then) {
  token_then(auth, TokenWant{std::move(refused)}, std::move(then));
}

bool stored_sign_in_unread(AuthState& auth) {
  std::lock_guard store(auth.store_lock);
  return !auth.store_checked && auth.store_failed_at.has_value();
}

TokenResult valid_access_token(AuthState& auth) { return token_waiting_here(auth, TokenWant{}); }

TokenResult force_token_refresh(AuthState& auth) { return token_waiting_here(auth, refusing_current(auth)); }

TokenResult force_token_refresh(AuthState& auth, std::string refused) {
  return token_waiting_here(auth, TokenWant{std::move(refused)});
}

namespace {

// A write ends its operation like a refresh, and waiters see it was written.
void end_written(AuthState& auth) {
  {
    std::lock_guard lock(auth.session_lock);
    ++auth.writes;
  }
  end_operation(auth, nullptr);
}

}  // namespace

void write_session(AuthState& auth, std::function<void()> write, std::function<void()> then) {
  {
    std::lock_guard lock(auth.session_lock);
    if (auth.busy) {
      // The write itself runs on the thread that ends the operation in flight: it is short,
      // and so no operation ever waits for a free thread of the pool; `then` goes to the pool.
      auth.waiters.push_back([&auth, write = std::move(write), then = std::move(then)](const TokenResult*) mutable {
        write_session(auth, std::move(write), [then = std::move(then)]() mutable { resume_on_pool(std::move(then)); });
      });
      return;
    }
    auth.busy = true;
  }
  try {
    write();
  } catch (...) {
    end_written(auth);
    throw;
  }
  end_written(auth);
  then();
}

void authorized_request_then(AuthState& auth, HttpMethod method, std::string path, std::optional<Json> body,
                             std::optional<std::chrono::milliseconds> time_limit, const std::atomic<bool>* cancel,
                             AccessHandler then) {
  start_exchange(auth, std::make_shared<Exchange>(Exchange{method, "", std::move(path), std::move(body), time_limit,
                                                           cancel, std::move(then), token_then}));
}

AccessResult authorized_request(AuthState& auth, HttpMethod method, std::string_view path,
                                const std::optional<Json>& body, std::optional<std::chrono::milliseconds> time_limit,
                                const std::atomic<bool>* cancel) {
  std::optional<AccessResult> result;
  const auto here = [](AuthState& a, TokenWant want, TokenHandler then) { then(token_waiting_here(a, want)); };
  start_exchange(auth,
                 std::make_shared<Exchange>(Exchange{method, "", std::string(path), body, time_limit, cancel,
                                                     [&result](AccessResult r) { result = std::move(r); }, here}));
  return std::move(*result);
}

std::optional<AccessFailure> backend_not_reached(const AccessResult& answer) {
  if (!answer) return answer.error();
  if (answer_word(*answer) == AnswerWord::network) return AccessFailure::unreachable;
  return std::nullopt;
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

void save_refresh_token(AuthState& auth, std::string_view token, UnlockPrompt prompt) {
  write_refresh_token(auth, token, prompt, true);
}

void save_unsaved_sign_in(AuthState& auth, std::chrono::milliseconds patience) {
  {
    std::lock_guard lock(auth.session_lock);
    if (!auth.session || !auth.token_unsaved_since_try) return;
  }
  auto written = std::make_shared<std::promise<void>>();
  auto done = written->get_future();
  write_session(
      auth,
      [&auth] {
        std::string token;
        {
          std::lock_guard lock(auth.session_lock);
          if (!auth.session || !auth.token_unsaved_since_try) return;
          token = auth.session->refresh_token;
        }
        write_refresh_token(auth, token, UnlockPrompt::never, false);
      },
      [written] { written->set_value(); });
  // An operation in flight (a renewal waiting on the network) is not waited for past the
  // bound: the application is closing.
  (void)done.wait_for(patience);
}

void delete_refresh_token(const AuthState& auth) {
  if (const auto entry = backend_credential(auth)) (void)entry->erase();
}

}  // namespace pelora
