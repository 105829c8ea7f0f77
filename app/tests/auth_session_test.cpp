#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <limits>
#include <thread>
#include <vector>

#include "app/account/session.h"
#include "app/tests/auth_fakes.h"
#include "app/tests/standin_fixture.h"
#include "core/base/time_parse.h"

namespace pelora {
namespace {

using testing::MemoryCredentialEntry;

constexpr const char* kRefresh = "/api/v1/auth/refresh";
constexpr std::chrono::seconds kPatience{10};

class Session : public testing::StandinTest {
 protected:
  // A refresh token the stand-in knows, as if an earlier run had signed in.
  static std::string issued_refresh_token(const char* user = "captain") {
    return server_->control(HttpMethod::post, "/__standin/account/issue-refresh-token", Json{{"user", user}})
        .at("/result/refreshToken"_json_pointer)
        .get<std::string>();
  }

  static std::optional<SessionTokens> session_of(AuthState& auth) {
    std::lock_guard lock(auth.session_lock);
    return auth.session;
  }

  static Json refresh_answer(const Json& result) { return Json{{"result", result}}; }

  static std::size_t waiting(AuthState& auth) {
    std::lock_guard lock(auth.session_lock);
    return auth.waiters.size();
  }
};

// A session write held open until released, on a thread of its own, as a sign-in, a
// sign-out or a password change writes the session.
class HeldWrite {
 public:
  HeldWrite(AuthState& auth, std::function<void()> write) {
    thread_ = std::thread([this, &auth, write = std::move(write)] {
      write_session(
          auth,
          [this, &write] {
            entered_.set_value();
            release_.get_future().wait();
            write();
          },
          [] {});
    });
    entered_.get_future().wait();
  }
  HeldWrite(const HeldWrite&) = delete;
  HeldWrite& operator=(const HeldWrite&) = delete;
  ~HeldWrite() {
    if (!released_) release();
    thread_.join();
  }
  void release() {
    released_ = true;
    release_.set_value();
  }

 private:
  std::promise<void> entered_;
  std::promise<void> release_;
  bool released_ = false;
  std::thread thread_;
};

TEST_F(Session, NothingStoredMeansNobodyAndTheStoreIsReadOnce) {
  for (const std::optional<std::string>& stored : {std::optional<std::string>(), std::optional<std::string>(" \t ")}) {
    auto entry = std::make_shared<MemoryCredentialEntry>(stored);
    AuthState auth(entry);
    for (int i = 0; i < 2; ++i) {
      auto token = valid_access_token(auth);
      ASSERT_TRUE(token.ok());
      EXPECT_FALSE(token->has_value());
    }
    EXPECT_EQ(entry->reads, 1);
  }
  EXPECT_EQ(server_->count(kRefresh), 0u);
}

// A store that could not be read (a keyring left locked, a Secret Service that did not answer) is
// no word that nothing is stored: nobody is signed in for now, and a later step asks
// again, at most once a minute by the session's clock, without asking the fisher to unlock
// anything: only the run's first read may. Nothing stored is final.
TEST_F(Session, AStoreThatCouldNotBeReadIsAskedAgainAtMostOnceAMinute) {
  enum class Store { locked, signed_in, nothing };
  struct Step {
    std::int64_t at;  // seconds on the session's clock
    Store store;
    bool token;  // the step gives a token
    int reads;   // reads of the store so far
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"unlocked a little later",
       {{0, Store::locked, false, 1},
        {30, Store::signed_in, false, 1},
        {59, Store::signed_in, false, 1},
        {60, Store::signed_in, true, 2},
        {600, Store::signed_in, true, 2}}},
      {"failing at every ask, then nothing stored",
       {{0, Store::locked, false, 1},
        {60, Store::locked, false, 2},
        {119, Store::locked, false, 2},
        {120, Store::nothing, false, 3},
        {180, Store::signed_in, false, 3},
        {1200, Store::signed_in, false, 3}}},
      // The clock stepped back (a time fix at sea) does not put the next ask off for as long.
      {"the clock set back", {{0, Store::locked, false, 1}, {-3600, Store::signed_in, true, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->reset();
    const std::string stored = issued_refresh_token();
    testing::SteppedClock clock;
    auto entry = std::make_shared<MemoryCredentialEntry>(stored);
    AuthState auth(entry, clock.clock());
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.at);
      clock.at(step.at);
      entry->locked = step.store == Store::locked;
      if (step.store == Store::nothing) entry->put(std::nullopt);
      if (step.store == Store::signed_in && !session_of(auth)) entry->put(stored);
      auto token = valid_access_token(auth);
      ASSERT_TRUE(token.ok()) << token.error().text;
      EXPECT_EQ(token->has_value(), step.token);
      EXPECT_EQ(entry->reads, step.reads);
      EXPECT_EQ(entry->reads_that_may_prompt, 1);
    }
    EXPECT_EQ(server_->count(kRefresh), c.steps.back().token ? 1u : 0u);
    // The renewal keeps its token without asking to unlock anything either.
    EXPECT_EQ(entry->writes, c.steps.back().token ? 1 : 0);
    EXPECT_EQ(entry->writes_that_may_prompt, 0);
  }
}

// The user dismissed the unlock prompt two minutes after it came up: the next request does
// not bring it up again at once, only a minute later.
TEST_F(Session, TheMinuteCountsFromTheEndOfAFailedRead) {
  testing::SteppedClock clock;
  auto entry = std::make_shared<MemoryCredentialEntry>(issued_refresh_token());
  AuthState auth(entry, clock.clock());
  entry->locked = true;
  entry->hold_reads();
  std::optional<TokenResult> first;
  std::thread prompting([&] { first = valid_access_token(auth); });
  ASSERT_TRUE(testing::wait_for([&] { return entry->reads == 1; }, kPatience));
  clock.at(120);
  entry->let_reads_go();
  prompting.join();
  ASSERT_TRUE(first && first->ok());
  EXPECT_FALSE((*first)->has_value());

  entry->locked = false;
  clock.at(179);
  EXPECT_FALSE(valid_access_token(auth).value().has_value());
  EXPECT_EQ(entry->reads, 1);
  clock.at(180);
  EXPECT_TRUE(valid_access_token(auth).value().has_value());
  EXPECT_EQ(entry->reads, 2);
  EXPECT_EQ(entry->reads_that_may_prompt, 1);
}

TEST_F(Session, ARestoredSessionRefreshesAtOnceAndRotatesTheStoredToken) {
  const std::string stored = issued_refresh_token();
  auto entry = std::make_shared<MemoryCredentialEntry>(stored);
  AuthState auth(entry);

  auto token = valid_access_token(auth);
  ASSERT_TRUE(token.ok()) << token.error().text;
  ASSERT_TRUE(token->has_value());
  EXPECT_EQ(server_->requests(kRefresh).at(0)["json"], Json({{"refreshToken", stored}}));

  const auto session = session_of(auth);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->access_token, **token);
  EXPECT_EQ(session->user["username"], "captain");
  EXPECT_NE(session->refresh_token, stored);
  EXPECT_EQ(entry->stored(), session->refresh_token);

  // Valid for the stand-in's 900 s: the next call needs no refresh.
  EXPECT_EQ(valid_access_token(auth).value(), *token);
  EXPECT_EQ(server_->count(kRefresh), 1u);
}

// The same stand-in under "localhost" is another backend as far as a stored sign-in
// goes, as the demo's stand-in is beside the real backend.
TEST_F(Session, AStoredSignInGoesOnlyToTheBackendItWasMadeWith) {
  testing::MemoryKeyring keyring;
  const std::string own = server_->http_base();
  std::string other = own;
  other.replace(other.find("127.0.0.1"), 9, "localhost");
  const std::string stored = issued_refresh_token();
  keyring.entry(own)->put(stored);
  {
    testing::ScopedEnv elsewhere("PELORA_BACKEND_URL", other);
    AuthState auth(keyring.opener());
    auto token = valid_access_token(auth);
    ASSERT_TRUE(token.ok());
    EXPECT_FALSE(token->has_value()) << "nothing stored for this backend: the user signs in";
    delete_refresh_token(auth);  // a sign-out there
  }
  EXPECT_EQ(server_->count(kRefresh), 0u) << "the stored token went to the other backend";
  EXPECT_EQ(keyring.entry(own)->stored(), stored);
  EXPECT_EQ(keyring.entry(own)->erases, 0);

  // Back on its own backend the stored sign-in is taken up; a refusal there ends only
  // that backend's sign-in.
  keyring.entry(other)->put("rt-of-the-other-backend");
  AuthState back(keyring.opener());
  auto token = valid_access_token(back);
  ASSERT_TRUE(token.ok()) << token.error().text;
  ASSERT_TRUE(token->has_value());
  EXPECT_EQ(server_->requests(kRefresh).at(0)["json"]["refreshToken"], stored);
  EXPECT_EQ(keyring.entry(own)->stored(), session_of(back)->refresh_token);
  server_->script(Json::array({{{"path", kRefresh}, {"status", 401}}}));
  AuthState refused(keyring.opener());
  EXPECT_FALSE(valid_access_token(refused).value().has_value());
  EXPECT_EQ(keyring.entry(own)->stored(), std::nullopt);
  EXPECT_EQ(keyring.entry(other)->stored(), "rt-of-the-other-backend");
}

TEST_F(Session, AStoredTokenIsSentExactlyAsStored) {
  auto entry = std::make_shared<MemoryCredentialEntry>("  rt-with-spaces ");
  AuthState auth(entry);
  (void)valid_access_token(auth);
  EXPECT_EQ(server_->requests(kRefresh).at(0)["json"]["refreshToken"], "  rt-with-spaces ");
}

TEST_F(Session, RefreshOutcomes) {
  // A failure keeps the sign-in; only the rate limiter's 429 is handed on as the backend's
  // "not now", every other failure is the renewal not getting through.
  enum class Want { none_and_cleared, failure_and_kept, not_now_and_kept };
  const struct {
    const char* name;
    Json rule;  // the scripted answer to the refresh
    Want want;
    const char* failure;  // expected failure text; empty: any
  } cases[] = {
      {"403", {{"status", 403}, {"json", {{"errorCode", "invalid_refresh_token"}}}}, Want::none_and_cleared, ""},
      {"401",
       {{"status", 401}, {"json", {{"errorCode", "invalid_refresh_token"}, {"message", "no"}}}},
       Want::none_and_cleared,
       ""},
      {"400", {{"status", 400}, {"json", {{"errorCode", "validation_failed"}}}}, Want::none_and_cleared, ""},
      // A sign-in revoked from another computer, in the backend's other words.
      {"401 without a body", {{"status", 401}}, Want::none_and_cleared, ""},
      {"400 without a body", {{"status", 400}}, Want::none_and_cleared, ""},
      // White space alone is no body.
      {"401 with a line end alone", {{"status", 401}, {"body", "\r\n"}}, Want::none_and_cleared, ""},
      {"400 with blanks alone", {{"status", 400}, {"body", " \t\r\n "}}, Want::none_and_cleared, ""},
      {"401 with a message alone",
       {{"status", 401}, {"json", {{"message", "Signed out from another device"}}}},
       Want::none_and_cleared,
       ""},
      {"404 with a JSON error",
       {{"status", 404}, {"json", {{"message", "Unknown token"}}}},
       Want::none_and_cleared,
       ""},
      // The network's answers, not the backend's: a page, an empty 403 or 404, any 407,
      // and JSON that is no object.
      {"400 not JSON", {{"status", 400}, {"body", "bad"}}, Want::failure_and_kept, "HTTP 400"},
      {"403 without a body", {{"status", 403}}, Want::failure_and_kept, "HTTP 403"},
      {"404 without a body", {{"status", 404}}, Want::failure_and_kept, "HTTP 404"},
      {"403 with a line end alone", {{"status", 403}, {"body", "\r\n"}}, Want::failure_and_kept, "HTTP 403"},
      {"407 with a JSON error",
       {{"status", 407}, {"json", {{"errorCode", "proxy_auth"}, {"message", "Proxy sign-in needed"}}}},
       Want::failure_and_kept,
       "Proxy sign-in needed"},
      {"403 with a JSON text", {{"status", 403}, {"json", "Forbidden"}}, Want::failure_and_kept, "HTTP 403"},
      {"302 to a portal",
       {{"status", 302}, {"headers", {{"Location", "http://portal.invalid/login"}}}},
       Want::failure_and_kept,
       "HTTP 302"},
      {"408", {{"status", 408}}, Want::failure_and_kept, "HTTP 408"},
      {"429", {{"status", 429}, {"json", {{"message", "Slow down"}}}}, Want::not_now_and_kept, "Slow down"},
      {"429 page",
       {{"status", 429}, {"body", "<html>Slow down</html>"}, {"contentType", "text/html"}},
       Want::not_now_and_kept,
       "HTTP 429"},
      {"429 without a body", {{"status", 429}}, Want::not_now_and_kept, "HTTP 429"},
      {"429 with a JSON list", {{"status", 429}, {"json", Json::array()}}, Want::not_now_and_kept, "HTTP 429"},
      {"500 with message",
       {{"status", 500}, {"json", {{"message", "database down"}}}},
       Want::failure_and_kept,
       "database down"},
      {"503 empty", {{"status", 503}}, Want::failure_and_kept, "HTTP 503"},
      {"201", {{"status", 201}, {"json", {{"result", {}}}}}, Want::failure_and_kept, "HTTP 201"},
      {"200 unreadable",
       {{"status", 200}, {"json", {{"result", {{"accessToken", "a"}}}}}},
       Want::failure_and_kept,
       "unexpected refresh answer"},
      {"200 not JSON", {{"status", 200}, {"body", "<html>"}}, Want::failure_and_kept, "unexpected refresh answer"},
      // Twice: libcurl sends once more on a fresh connection when a reused one closes unanswered.
      {"connection dropped", {{"drop", true}, {"times", 2}}, Want::failure_and_kept, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json rule = c.rule;
    rule["path"] = kRefresh;
    server_->script(Json::array({rule}));
    auto entry = std::make_shared<MemoryCredentialEntry>("rt-stored");
    AuthState auth(entry);

    auto token = valid_access_token(auth);
    if (c.want == Want::none_and_cleared) {
      ASSERT_TRUE(token.ok());
      EXPECT_FALSE(token->has_value());
      EXPECT_FALSE(session_of(auth));
      EXPECT_FALSE(entry->stored());
    } else {
      ASSERT_FALSE(token.ok());
      if (*c.failure != '\0') {
        EXPECT_EQ(token.error().text, c.failure);
      }
      EXPECT_FALSE(token.error().text.empty());
      if (c.want == Want::not_now_and_kept) {
        ASSERT_TRUE(token.error().not_now);
        EXPECT_EQ(token.error().not_now->status, 429);
      } else {
        EXPECT_FALSE(token.error().not_now);
      }
      ASSERT_TRUE(session_of(auth));
      EXPECT_EQ(session_of(auth)->refresh_token, "rt-stored");
      EXPECT_EQ(entry->stored(), "rt-stored");
      EXPECT_EQ(entry->erases, 0);
    }
  }
}

TEST_F(Session, RefreshAnswerDetails) {
  const SystemTime now = parse_rfc3339("2026-12-13T08:00:00Z").value();
  const std::int64_t now_s = std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
  server_->script(Json::array({
      {{"path", kRefresh}, {"status", 200}, {"json", refresh_answer({{"accessToken", ""}, {"refreshToken", "rt-2"}})}},
      {{"path", kRefresh},
       {"status", 200},
       {"json", refresh_answer({{"accessToken", "at-3"},
                                {"refreshToken", "rt-3"},
                                {"accessTokenExpiresAt", "2026-12-13T15:00:30.9+07:00"},
                                {"user", {{"id", "u"}}}})}},
  }));
  auto entry = std::make_shared<MemoryCredentialEntry>("rt-1");
  AuthState auth(entry, [now] { return now; });

  // No expiry: valid for 600 s; no user: null; an empty access token is still a token.
  EXPECT_EQ(valid_access_token(auth).value(), std::optional<std::string>(""));
  EXPECT_EQ(session_of(auth)->expires_at, now_s + 600);
  EXPECT_TRUE(session_of(auth)->user.is_null());

  // Forced: the next answer expires 30 s from now, inside the margin.
  EXPECT_EQ(force_token_refresh(auth).value(), std::optional<std::string>("at-3"));
  EXPECT_EQ(session_of(auth)->expires_at, now_s + 30);
  EXPECT_EQ(session_of(auth)->user, Json({{"id", "u"}}));
  EXPECT_EQ(entry->stored(), "rt-3");

  // So every later call refreshes again (the stand-in refuses "rt-3": signed out).
  auto again = valid_access_token(auth);
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again->has_value());
  EXPECT_EQ(server_->count(kRefresh), 3u);
}

TEST_F(Session, ConcurrentRequestsShareOneRefresh) {
  server_->script(Json::array({{{"path", kRefresh}, {"delayMs", 300}}}));  // slow, then the real answer
  auto entry = std::make_shared<MemoryCredentialEntry>(issued_refresh_token());
  AuthState auth(entry);

  std::vector<std::optional<std::string>> tokens(8);
  std::vector<std::thread> threads;
  for (auto& slot : tokens) {
    threads.emplace_back([&auth, &slot] { slot = valid_access_token(auth).value(); });
  }
  for (auto& t : threads) t.join();

  EXPECT_EQ(server_->count(kRefresh), 1u);
  EXPECT_EQ(entry->reads, 1);
  ASSERT_TRUE(tokens[0].has_value());
  for (const auto& token : tokens) EXPECT_EQ(token, tokens[0]);
}

// Whatever a write does to the session, a token step queued behind it takes the session as
// the write left it: forced while it still holds the refused token, the new token after a
// sign-in, none after a sign-out.
TEST_F(Session, AForcedStepBehindASessionWriteStaysForcedWhileTheTokenIsTheRefusedOne) {
  const struct {
    const char* name;
    std::function<void(AuthState&)> write;
    bool refreshes;     // the forced step refreshes after the write
    bool gets_a_token;  // and ends with a token
  } cases[] = {
      {"user record only",
       [](AuthState& auth) {
         std::lock_guard lock(auth.session_lock);
         auth.session->user = Json{{"username", "captain"}, {"mustChangePassword", false}};
       },
       true, true},
      {"sign-in",
       [](AuthState& auth) {
         std::lock_guard lock(auth.session_lock);
         auth.session =
             SessionTokens{"at-signed-in", "rt-signed-in", nullptr, std::numeric_limits<std::int64_t>::max()};
       },
       false, true},
      {"sign-out",
       [](AuthState& auth) {
         std::lock_guard lock(auth.session_lock);
         auth.session.reset();
       },
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->reset();
    AuthState auth(std::make_shared<MemoryCredentialEntry>(issued_refresh_token()));
    const std::string refused = valid_access_token(auth).value().value();

    std::optional<TokenResult> forced;
    {
      HeldWrite write(auth, [&] { c.write(auth); });
      std::thread step([&] { forced = force_token_refresh(auth); });
      ASSERT_TRUE(testing::wait_for([&] { return waiting(auth) == 1; }, kPatience));
      write.release();
      step.join();
    }
    ASSERT_TRUE(forced && forced->ok());
    EXPECT_EQ(server_->count(kRefresh), c.refreshes ? 2u : 1u);
    ASSERT_EQ((*forced)->has_value(), c.gets_a_token);
    if (c.gets_a_token) {
      EXPECT_NE(***forced, refused);
      EXPECT_EQ(***forced, session_of(auth)->access_token);
    }
  }
}

TEST_F(Session, AStepQueuedAfterASignOutNeverGetsTheTokenFromBeforeIt) {
  server_->script(Json::array({{{"path", kRefresh}, {"delayMs", 500}}}));
  AuthState auth(std::make_shared<MemoryCredentialEntry>(issued_refresh_token()));
  std::optional<std::string> before;
  std::thread refreshing([&] { before = valid_access_token(auth).value(); });
  ASSERT_TRUE(testing::wait_for([&] { return server_->count(kRefresh) == 1; }, kPatience));

  // Behind the refresh: a sign-out, then a token step.
  std::thread sign_out([&] {
    write_session(
        auth,
        [&] {
          std::lock_guard lock(auth.session_lock);
          auth.session.reset();
        },
        [] {});
  });
  ASSERT_TRUE(testing::wait_for([&] { return waiting(auth) == 1; }, kPatience));
  std::optional<std::string> after = "unset";
  std::thread asking([&] { after = valid_access_token(auth).value(); });
  ASSERT_TRUE(testing::wait_for([&] { return waiting(auth) == 2; }, kPatience));

  refreshing.join();
  sign_out.join();
  asking.join();
  EXPECT_TRUE(before.has_value()) << "asked before the sign-out: the refresh's token";
  EXPECT_EQ(after, std::nullopt) << "asked after it";
  EXPECT_FALSE(session_of(auth));
}

TEST_F(Session, SavingFailsAloudButTheRefreshStands) {
  auto entry = std::make_shared<MemoryCredentialEntry>(issued_refresh_token());
  entry->fail_writes = true;
  AuthState auth(entry);
  ::testing::internal::CaptureStderr();
  auto token = valid_access_token(auth);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(token.ok());
  EXPECT_TRUE(token->has_value());
  EXPECT_EQ(err, "pelora: could not save the sign-in to the keychain: no Secret Service here\n");
}

// A renewal's token the keyring did not take (locked, say) is written again, asking nobody,
// at a token step once a minute has passed since the last try, and at the exit; the
// failure is told once. Otherwise a run that ends before the next renewal leaves an older
// token, which the backend may have spent.
TEST_F(Session, ANewestTokenNotKeptIsWrittenAgainOnceAMinuteAndAtTheExit) {
  testing::SteppedClock clock;
  auto entry = std::make_shared<MemoryCredentialEntry>(issued_refresh_token());
  entry->fail_writes = true;
  AuthState auth(entry, clock.clock());
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(valid_access_token(auth).value().has_value());
  EXPECT_EQ(entry->writes, 1);

  struct Step {
    std::int64_t at;
    bool keyring_takes_it;
    int writes_after;
  };
  for (const Step& step : {Step{30, false, 1}, Step{61, false, 2}, Step{90, true, 2}, Step{100, true, 2},
                           Step{122, true, 3}, Step{300, true, 3}}) {
    clock.at(step.at);
    entry->fail_writes = !step.keyring_takes_it;
    ASSERT_TRUE(valid_access_token(auth).value().has_value()) << "at " << step.at;
    EXPECT_EQ(entry->writes, step.writes_after) << "at " << step.at;
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "pelora: could not save the sign-in to the keychain: no Secret Service here\n");
  EXPECT_EQ(entry->stored(), session_of(auth)->refresh_token);
  EXPECT_EQ(entry->writes_that_may_prompt, 0);
  EXPECT_EQ(server_->count(kRefresh), 1u);

  // At the exit: written when the last try failed, at once and whatever the minute; not
  // otherwise.
  save_unsaved_sign_in(auth, kPatience);
  EXPECT_EQ(entry->writes, 3);
  entry->fail_writes = true;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(force_token_refresh(auth).value().has_value());
  (void)::testing::internal::GetCapturedStderr();
  EXPECT_EQ(entry->writes, 4);
  entry->fail_writes = false;
  save_unsaved_sign_in(auth, kPatience);
  EXPECT_EQ(entry->writes, 5);
  EXPECT_EQ(entry->stored(), session_of(auth)->refresh_token);
  EXPECT_EQ(entry->writes_that_may_prompt, 0);
}

// The exit's write is the session operation in flight: it waits for the one in flight
// within its patience, and never writes back a token that a sign-out before it ended.
TEST_F(Session, TheExitsWriteWaitsItsTurnWithinItsPatience) {
  auto entry = std::make_shared<MemoryCredentialEntry>(issued_refresh_token());
  AuthState auth(entry);
  const auto unkept_renewal = [&] {
    entry->fail_writes = true;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(force_token_refresh(auth).value().has_value());
    (void)::testing::internal::GetCapturedStderr();
    entry->fail_writes = false;
  };
  ASSERT_NO_FATAL_FAILURE(unkept_renewal());
  const int writes = entry->writes;
  {
    HeldWrite held(auth, [] {});
    save_unsaved_sign_in(auth, std::chrono::milliseconds(100));
    EXPECT_EQ(entry->writes, writes) << "written while another operation was in flight";
  }
  ASSERT_NO_FATAL_FAILURE(unkept_renewal());
  {
    HeldWrite sign_out(auth, [&auth, &entry] {
      std::lock_guard lock(auth.session_lock);
      auth.session.reset();
      entry->put(std::nullopt);
    });
    std::thread exit([&auth] { save_unsaved_sign_in(auth, kPatience); });
    while (waiting(auth) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sign_out.release();
    exit.join();
  }
  EXPECT_EQ(entry->stored(), std::nullopt) << "the exit wrote back a token signed out of";
}

class AuthorizedRequest : public Session {};

TEST_F(AuthorizedRequest, A401IsCuredByOneRefreshAndOneResend) {
  AuthState auth(std::make_shared<MemoryCredentialEntry>(issued_refresh_token()));
  ASSERT_TRUE(valid_access_token(auth).value().has_value());
  server_->control(HttpMethod::post, "/__standin/account/expire-access-tokens");

  auto answer = authorized_request(auth, HttpMethod::get, "/api/v1/me", std::nullopt);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->json["result"]["username"], "captain");

  const Json tries = server_->requests("/api/v1/me");
  ASSERT_EQ(tries.size(), 2u);
  EXPECT_NE(tries[0]["headers"]["authorization"], tries[1]["headers"]["authorization"]);
  EXPECT_EQ(tries[1]["headers"]["authorization"], "Bearer " + session_of(auth)->access_token);
  EXPECT_EQ(server_->count(kRefresh), 2u);  // the first sign-in's and the cure
}

// The backend refuses the token while the user record is written (a password change):
// the retry still gets a fresh token, not the refused one a second time.
TEST_F(AuthorizedRequest, ARefusalDuringAUserRecordWriteIsStillCured) {
  AuthState auth(std::make_shared<MemoryCredentialEntry>(issued_refresh_token()));
  ASSERT_TRUE(valid_access_token(auth).value().has_value());
  server_->control(HttpMethod::post, "/__standin/account/expire-access-tokens");
  server_->script(Json::array({{{"path", "/api/v1/me"}, {"delayMs", 400}}}));

  std::optional<AccessResult> answer;
  std::thread request([&] { answer = authorized_request(auth, HttpMethod::get, "/api/v1/me", std::nullopt); });
  ASSERT_TRUE(testing::wait_for([&] { return server_->count("/api/v1/me") == 1; }, kPatience));
  {
    HeldWrite write(auth, [&] {
      std::lock_guard lock(auth.session_lock);
      auth.session->user["mustChangePassword"] = false;
    });
    ASSERT_TRUE(testing::wait_for([&] { return waiting(auth) == 1; }, kPatience));  // the 401 came meanwhile
  }
  request.join();
  ASSERT_TRUE(answer && answer->ok()) << "the page would be told signed_out";
  EXPECT_EQ((*answer)->status, 200);
  EXPECT_EQ(server_->count(kRefresh), 2u);
}

TEST_F(AuthorizedRequest, TheRetryRepeatsMethodPathAndBody) {
  AuthState auth(std::make_shared<MemoryCredentialEntry>(issued_refresh_token()));
  ASSERT_TRUE(valid_access_token(auth).value().has_value());
  server_->script(Json::array({
      {{"path", "/api/v1/fishing-zones"}, {"status", 401}},
      {{"path", "/api/v1/fishing-zones"}, {"status", 201}, {"json", {{"result", {{"id", "z1"}}}}}},
  }));
  auto answer = authorized_request(auth, HttpMethod::post, "/api/v1/fishing-zones", Json{{"name", "Reef"}});
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer->status, 201);
  const Json tries = server_->requests("/api/v1/fishing-zones");
  ASSERT_EQ(tries.size(), 2u);
  for (const auto& attempt : tries) {
    EXPECT_EQ(attempt["method"], "POST");
    EXPECT_EQ(attempt["json"], Json({{"name", "Reef"}}));
  }
}

TEST_F(AuthorizedRequest, FailureKinds) {
  // Signed out: nothing is sent to the path.
  {
    AuthState auth(std::make_shared<MemoryCredentialEntry>());
    auto answer = authorized_request(auth, HttpMethod::get, "/api/v1/me", std::nullopt);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), AccessFailure::signed_out);
    EXPECT_EQ(server_->count("/api/v1/me"), 0u);
  }
  // 401 again after the refresh: signed out, session kept.
  {
    AuthState auth(std::make_shared<MemoryCredentialEntry>(issued_refresh_token()));
    server_->script(Json::array({{{"path", "/api/v1/me"}, {"status", 401}, {"times", 2}}}));
    auto answer = authorized_request(auth, HttpMethod::get, "/api/v1/me", std::nullopt);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), AccessFailure::signed_out);
    EXPECT_TRUE(session_of(auth));
  }
  // The refresh after a 401 does not get through: unreachable.
  {
    AuthState auth(std::make_shared<MemoryCredentialEntry>(issued_refresh_token()));
    ASSERT_TRUE(valid_access_token(auth).value().has_value());
    server_->script(
        Json::array({{{"path", "/api/v1/me"}, {"status", 401}}, {{"path", kRefresh}, {"drop", true}, {"times", 2}}}));
    auto answer = authorized_request(auth, HttpMethod::get, "/api/v1/me", std::nullopt);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), AccessFailure::unreachable);
  }
  // The renewal after a 401 answered by the rate limiter: its 429 is the answer, the
  // request is not sent again, and the sign-in holds.
  {
    AuthState auth(std::make_shared<MemoryCredentialEntry>(issued_refresh_token()));
    ASSERT_TRUE(valid_access_token(auth).value().has_value());
    const std::string kept = session_of(auth)->refresh_token;
    server_->script(Json::array({{{"path", "/api/v1/me"}, {"status", 401}}, {{"path", kRefresh}, {"status", 429}}}));
    const std::size_t sent = server_->count("/api/v1/me");
    auto answer = authorized_request(auth, HttpMethod::get, "/api/v1/me", std::nullopt);
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->status, 429);
    EXPECT_EQ(server_->count("/api/v1/me"), sent + 1);
    ASSERT_TRUE(session_of(auth));
    EXPECT_EQ(session_of(auth)->refresh_token, kept);
  }
  // The first token step fails: unreachable, nothing sent.
  {
    server_->reset();
    server_->script(Json::array({{{"path", kRefresh}, {"status", 502}}}));
    AuthState auth(std::make_shared<MemoryCredentialEntry>("rt-x"));
    auto answer = authorized_request(auth, HttpMethod::get, "/api/v1/me", std::nullopt);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), AccessFailure::unreachable);
    EXPECT_EQ(server_->count("/api/v1/me"), 0u);
  }
  // Other statuses come back as they are.
  {
    AuthState auth(std::make_shared<MemoryCredentialEntry>(issued_refresh_token()));
    server_->script(Json::array({{{"path", "/api/v1/me"}, {"status", 403}, {"json", {{"errorCode", "nope"}}}}}));
    auto answer = authorized_request(auth, HttpMethod::get, "/api/v1/me", std::nullopt);
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->status, 403);
    EXPECT_EQ(answer->json["errorCode"], "nope");
  }
}

TEST(SessionAnswers, ParseSessionAnswer) {
  const SystemTime now = parse_rfc3339("2026-01-01T00:00:00Z").value();
  const std::int64_t now_s = std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
  const struct {
    Json answer;
    bool readable;
    std::int64_t expires_at;
  } cases[] = {
      {Json{{"result", {{"accessToken", "a"}, {"refreshToken", "r"}}}}, true, now_s + 600},
      {Json{
           {"result", {{"accessToken", "a"}, {"refreshToken", "r"}, {"accessTokenExpiresAt", "2026-01-01T01:00:00Z"}}}},
       true, now_s + 3600},
      {Json{{"result", {{"accessToken", "a"}, {"refreshToken", "r"}, {"accessTokenExpiresAt", "tomorrow"}}}}, true,
       now_s + 600},
      {Json{{"result", {{"accessToken", "a"}, {"refreshToken", "r"}, {"accessTokenExpiresAt", 12}}}}, true,
       now_s + 600},
      {Json{{"result", {{"accessToken", "a"}}}}, false, 0},
      {Json{{"result", {{"accessToken", 1}, {"refreshToken", "r"}}}}, false, 0},
      {Json{{"accessToken", "a"}, {"refreshToken", "r"}}, false, 0},
      {Json{{"result", "x"}}, false, 0},
      {Json::array(), false, 0},
      {nullptr, false, 0},
  };
  for (const auto& c : cases) {
    auto tokens = parse_session_answer(c.answer, now);
    ASSERT_EQ(tokens.has_value(), c.readable) << c.answer.dump();
    if (tokens) {
      EXPECT_EQ(tokens->expires_at, c.expires_at) << c.answer.dump();
    }
  }
}

TEST(SessionAnswers, ParseErrorAnswer) {
  const struct {
    std::uint16_t status;
    Json answer;
    std::optional<std::string> code;
    std::string message;
  } cases[] = {
      {401, Json{{"errorCode", "invalid_credentials"}, {"message", "No"}}, "invalid_credentials", "No"},
      {404, nullptr, "", ""},
      {422, Json{{"errorCode", 5}, {"message", ""}}, "", ""},
      {500, Json{{"errorCode", "x"}, {"message", "Down"}}, std::nullopt, "Down"},
      {502, Json("<html>"), std::nullopt, "HTTP 502"},
      {201, Json::object(), std::nullopt, "HTTP 201"},
  };
  for (const auto& c : cases) {
    const BackendError error = parse_error_answer(c.status, c.answer);
    EXPECT_EQ(error.code, c.code) << c.status;
    EXPECT_EQ(error.message, c.message) << c.status;
  }
}

}  // namespace
}  // namespace pelora
