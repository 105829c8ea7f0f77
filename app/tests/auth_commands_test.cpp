#include <gtest/gtest.h>

#include "app/account/account_commands.h"
#include "app/account/auth_state.h"
#include "app/account/device_names.h"
#include "app/account/registration_commands.h"
#include "app/account/session.h"
#include "app/lib/command_table.h"
#include "app/lib/router.h"
#include "app/lib/task_pool.h"
#include "app/tests/auth_fakes.h"
#include "app/tests/fake_responder.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

using testing::FakeResponder;
using testing::MemoryCredentialEntry;
using testing::Recorded;

// Either kind of body, as the command table holds it.
struct Command {
  // The implicit conversions let a test pass a command function straight to ok() or refused(). The
  // pointer that isn't set stays null, and answer_of() picks the way to run the command by that.
  Command(CommandBody b) : body(b) {}      // NOLINT(google-explicit-constructor)
  Command(ReplyBody b) : reply_body(b) {}  // NOLINT(google-explicit-constructor)
  CommandBody body = nullptr;
  ReplyBody reply_body = nullptr;
};

// Login, password change and registration share this text; the session query has a shorter one of
// its own.
constexpr const char* kUnreachableEn =
    "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.";

class AccountCommands : public testing::StandinTest {
 protected:
  // The test and AuthState share one entry, so a test can lock the store, replace its token or
  // count its reads without going through a command.
  void SetUp() override {
    StandinTest::SetUp();
    entry_ = std::make_shared<MemoryCredentialEntry>();
    state_.auth = std::make_shared<AuthState>(entry_);
  }

  // Runs a command body as the router would, waiting for its answer; the answer's JSON
  // text parsed back.
  Json run(Command command, const char* name, const Json& args, bool* ok = nullptr) {
    const Recorded answer = answer_of(command, name, args);
    if (ok != nullptr) *ok = answer.ok;
    return Json::parse(answer.json);
  }
  Recorded answer_of(Command command, const char* name, const Json& args) {
    const CommandArgs command_args(name, args);
    // A CommandBody returns its answer at once. A ReplyBody answers through a reply later, so
    // answer_later_body() has to wait for it.
    if (command.body != nullptr) {
      const Answer answer = command.body(state_, command_args);
      return {answer.ok, answer.json, {}};
    }
    return testing::answer_later_body(command.reply_body, state_, command_args);
  }
  Json ok(Command command, const char* name, const Json& args) {
    // Starts as the outcome that fails the check below; refused() does the same with true. A wrong
    // outcome is recorded with the answer's text, and the value is still returned so the test can
    // go on.
    bool succeeded = false;
    Json value = run(command, name, args, &succeeded);
    EXPECT_TRUE(succeeded) << name << ": " << value.dump();
    return value;
  }
  Json refused(Command command, const char* name, const Json& args) {
    bool succeeded = true;
    Json value = run(command, name, args, &succeeded);
    EXPECT_FALSE(succeeded) << name << ": " << value.dump();
    return value;
  }

  Json sign_in(const char* login = "captain", const char* password = "sea-breeze-42") {
    return ok(pelora_login, "pelora_login", {{"login", login}, {"password", password}, {"language", "en"}});
  }

  // A refresh token the stand-in knows, as if an earlier run had signed in.
  std::string issued_refresh_token(const char* user) {
    // The token is only returned, not stored. A test that wants it found at start must put it into
    // entry_ itself.
    return server_->control(HttpMethod::post, "/__standin/account/issue-refresh-token",
                            {{"user", user}})["result"]["refreshToken"];
  }

  std::optional<SessionTokens> session() {
    // Commands may be changing the session on pool threads, so it is copied under its lock and the
    // copy is what the test looks at.
    std::lock_guard lock(state_.auth->session_lock);
    return state_.auth->session;
  }

  // A test that replaces this entry must also build a new AuthState, since the old one still holds
  // the previous entry.
  std::shared_ptr<MemoryCredentialEntry> entry_;
  AppState state_;
};

TEST(AccountCommandTable, EveryAccountCommandRunsAsATask) {
  // Each row converts to whichever kind of body its function has. Both pointers are compared
  // below, so a command registered with the other kind would fail as well.
  const CommandRow rows[] = {
      {"pelora_session", CommandMode::async, pelora_session},
      {"pelora_login", CommandMode::async, pelora_login},
      {"pelora_logout", CommandMode::async, pelora_logout},
      {"pelora_change_password", CommandMode::async, pelora_change_password},
      {"pelora_public_catalog", CommandMode::async, pelora_public_catalog},
      {"pelora_register", CommandMode::async, pelora_register},
      {"pelora_register_resend", CommandMode::async, pelora_register_resend},
      {"pelora_register_verify", CommandMode::async, pelora_register_verify},
  };
  for (const auto& row : rows) {
    const CommandRow* found = find_command(row.name);
    // Stops the test here, since the lines below read through the pointer.
    ASSERT_NE(found, nullptr) << row.name;
    EXPECT_EQ(found->mode, CommandMode::async) << row.name;
    EXPECT_EQ(found->body, row.body) << row.name;
    EXPECT_EQ(found->reply_body, row.reply_body) << row.name;
  }
}

TEST_F(AccountCommands, WithoutAuthStateTheyFailByName) {
  state_.auth.reset();
  EXPECT_EQ(refused(pelora_session, "pelora_session", Json::object()),
            "state not managed for field `auth` on command `pelora_session`");
}

TEST_F(AccountCommands, SessionWithNothingStored) {
  const Json status = ok(pelora_session, "pelora_session", {{"language", "en"}});
  EXPECT_EQ(status.dump(), Json::parse(R"({"signedIn":false,"backendUrl":")" + server_->http_base() +
                                       R"(","user":null,"mustChangePassword":false,)"
                                       R"("message":"Sign in to your Pelora account to use the AI Assistant.",)"
                                       R"("signedOutDevices":[],"storedSignInUnread":false})")
                               .dump());
  // Keys in the record's order, not sorted.
  const Recorded raw = answer_of(pelora_session, "pelora_session", Json::object());
  // rfind with position 0 matches only at the very start, so this is a prefix check on the raw
  // answer.
  EXPECT_EQ(raw.json.rfind("{\"signedIn\":false,\"backendUrl\":", 0), 0u) << raw.json;
  EXPECT_TRUE(raw.json.ends_with(R"("signedOutDevices":[],"storedSignInUnread":false})")) << raw.json;
}

TEST_F(AccountCommands, LoginInstallsTheSessionAndKeepsTheToken) {
  const Json status = sign_in("  captain@pelora.test ");
  EXPECT_EQ(status["signedIn"], true);
  EXPECT_EQ(status["user"], Json({{"email", "captain@pelora.test"},
                                  {"fullname", "Nguyễn Văn An"},
                                  {"id", "u-1001"},
                                  {"language", "vi"},
                                  {"role", "user"},
                                  {"username", "captain"}}));  // phone is not passed on
  EXPECT_EQ(status["message"], nullptr);

  const Json sent = server_->requests("/api/v1/auth/login").at(0);
  EXPECT_EQ(sent["json"]["login"], "captain@pelora.test");
  EXPECT_EQ(sent["json"]["client"], "desktop");
  EXPECT_EQ(sent["json"]["deviceName"], device_info().name);
  // The device name is sent under two keys, deviceName and device_name, and both must hold the
  // same value.
  EXPECT_EQ(sent["json"]["device_name"], device_info().name);
  EXPECT_EQ(sent["json"]["device_os"], device_info().os);
  // Position 0 is the opening brace, so position 1 means "client" is the first key in the body.
  EXPECT_EQ(sent["body"].get<std::string>().find("\"client\""), 1u);  // keys ascending

  ASSERT_TRUE(session());
  // The refresh token is what the store keeps, and it must match the one in memory or the next run
  // would start from a different token.
  EXPECT_EQ(entry_->stored(), session()->refresh_token);
  // The fisher signed in himself: keeping it may ask to unlock the keyring.
  EXPECT_EQ(entry_->writes_that_may_prompt, 1);
  // Signed in: the store is never read back in this run.
  EXPECT_EQ(entry_->reads, 0);
  (void)ok(pelora_session, "pelora_session", Json::object());
  EXPECT_EQ(entry_->reads, 0);
}

TEST_F(AccountCommands, LoginRefusals) {
  // A login made only of blanks counts as missing. It is refused before a request is made, as the
  // count of 0 below shows.
  EXPECT_EQ(refused(pelora_login, "pelora_login", {{"login", " \t "}, {"password", "x"}, {"language", "en"}}),
            "Enter your username (or email) and password.");
  // Without a language argument the answer comes in Vietnamese.
  EXPECT_EQ(refused(pelora_login, "pelora_login", {{"login", "captain"}, {"password", ""}}),
            "Nhập tên đăng nhập (hoặc email) và mật khẩu.");
  EXPECT_EQ(server_->count("/api/v1/auth/login"), 0u);

  // A password of spaces is a password: sent, and refused by the backend.
  EXPECT_EQ(refused(pelora_login, "pelora_login", {{"login", "captain"}, {"password", "   "}, {"language", "th"}}),
            "ชื่อผู้ใช้/อีเมล หรือรหัสผ่านไม่ถูกต้อง");
  // This is request 0 because the two refusals above sent nothing.
  EXPECT_EQ(server_->requests("/api/v1/auth/login").at(0)["json"]["password"], "   ");

  EXPECT_EQ(
      refused(pelora_login, "pelora_login", {{"login", "retired"}, {"password", "old-boat-99"}, {"language", "en"}}),
      "This account is disabled. Contact support.");

  // The replies line up with the texts below: a 500, a 200 that carries no session and a dropped
  // connection all read as unreachable, while the 418 has a message of its own and that message is
  // passed on.
  server_->script(Json::array({
      {{"path", "/api/v1/auth/login"}, {"status", 500}},
      {{"path", "/api/v1/auth/login"}, {"status", 200}, {"json", {{"ok", true}}}},
      {{"path", "/api/v1/auth/login"}, {"status", 418}, {"json", {{"errorCode", "teapot"}, {"message", "I am one"}}}},
      {{"path", "/api/v1/auth/login"}, {"drop", true}, {"times", 2}},
  }));
  for (const char* want : {kUnreachableEn, kUnreachableEn, "I am one", kUnreachableEn}) {
    EXPECT_EQ(refused(pelora_login, "pelora_login", {{"login", "a"}, {"password", "b"}, {"language", "en"}}), want);
  }
  EXPECT_FALSE(session());
  // None of these refusals may write to the store; a failed sign-in must leave what was stored
  // alone.
  EXPECT_EQ(entry_->writes, 0);

  // A missing key is a fault in the call, unlike the empty login above, so the answer names the
  // command and the key instead of giving a translated text.
  EXPECT_EQ(refused(pelora_login, "pelora_login", {{"password", "b"}}),
            "invalid args `login` for command `pelora_login`: command pelora_login missing required key login");
}

TEST_F(AccountCommands, LoginListsTheDevicesSignedOutOnlyOnce) {
  // With room for one session, signing in pushes out the session issued to "Old laptop" just
  // below.
  server_->configure({{"maxSessions", 1}});
  (void)server_->control(HttpMethod::post, "/__standin/account/issue-refresh-token",
                         {{"user", "captain"}, {"deviceName", "Old laptop"}});
  const Json status = sign_in();
  EXPECT_EQ(status["signedOutDevices"], Json::array({"Old laptop"}));
  // The list belongs to the sign-in's own answer. A later status must come back with an empty one,
  // or the page would report the same devices again.
  EXPECT_EQ(ok(pelora_session, "pelora_session", Json::object())["signedOutDevices"], Json::array());
}

TEST_F(AccountCommands, SessionAfterARestart) {
  // An earlier run signed in; this run starts with only the stored token.
  const std::string stored = issued_refresh_token("deckhand");
  entry_->put(stored);

  // Backend down first: signed in as far as we know, with the short unreachable note.
  server_->script(Json::array({{{"path", "/api/v1/auth/refresh"}, {"status", 503}}}));
  Json status = ok(pelora_session, "pelora_session", {{"language", "en"}});
  // A 503 says nothing about whether the token is good, so the sign-in stands. The user is still
  // unknown, hence null.
  EXPECT_EQ(status["signedIn"], true);
  EXPECT_EQ(status["user"], nullptr);
  EXPECT_EQ(status["mustChangePassword"], false);
  EXPECT_EQ(status["message"], "Cannot reach the Pelora server. Check the network and try again.");

  // The next call tries again and gets through.
  status = ok(pelora_session, "pelora_session", {{"language", "en"}});
  EXPECT_EQ(status["user"]["username"], "deckhand");
  EXPECT_EQ(status["mustChangePassword"], true);
  EXPECT_EQ(status["message"], "An administrator set this account's password. Change it to continue.");
  // One refresh got the 503 and one succeeded. The store was read once for both, so the token is
  // kept in memory after the failed attempt.
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 2u);
  EXPECT_EQ(entry_->reads, 1);
}

// Nobody signed in only because the stored sign-in could not be read is told apart from
// nobody signed in at all: the page says so and asks again until the store answers.
TEST_F(AccountCommands, TheStatusSaysWhenTheStoredSignInCouldNotBeRead) {
  enum class Store { nothing, kept_nowhere, revoked, locked, readable };
  struct Query {
    std::int64_t at;  // seconds on the session's clock
    Store store;
    bool signed_in;
    bool unread;
  };
  const struct {
    const char* name;
    std::vector<Query> queries;
  } cases[] = {
      {"nothing stored", {{0, Store::nothing, false, false}, {600, Store::nothing, false, false}}},
      {"nothing kept between runs", {{0, Store::kept_nowhere, false, false}}},
      {"a stored sign-in the backend refuses", {{0, Store::revoked, false, false}}},
      {"locked, then unlocked",
       {{0, Store::locked, false, true},
        {30, Store::readable, false, true},  // not read again within the minute
        {60, Store::readable, true, false}}},
      {"locked, then found empty", {{0, Store::locked, false, true}, {60, Store::nothing, false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->reset();
    const std::string issued = issued_refresh_token("captain");
    testing::SteppedClock clock;
    entry_ = std::make_shared<MemoryCredentialEntry>();
    // Whether there is an entry is fixed when AuthState is built, so only the first query of a
    // case can choose kept_nowhere.
    const bool kept = c.queries.front().store != Store::kept_nowhere;
    state_.auth = std::make_shared<AuthState>(kept ? entry_ : nullptr, clock.clock());
    for (const Query& q : c.queries) {
      SCOPED_TRACE(q.at);
      // The clock and the store are both set before the query. In the unlocking case the read
      // fails at 0, the query at 30 is still within the minute and reports the old result, and the
      // one at 60 reads again and finds the token.
      clock.at(q.at);
      entry_->locked = q.store == Store::locked;
      // locked and readable hold the same issued token, so only the lock makes their results
      // differ.
      entry_->put(q.store == Store::nothing   ? std::nullopt
                  : q.store == Store::revoked ? std::optional<std::string>("rt-revoked")
                                              : std::optional<std::string>(issued));
      Json status = ok(pelora_session, "pelora_session", {{"language", "en"}});
      EXPECT_EQ(status["signedIn"], q.signed_in);
      EXPECT_EQ(status["storedSignInUnread"], q.unread);
    }
  }
}

// While the keyring cannot be read the session query says nobody is signed in, and a
// later one reads it again; a sign-in or a sign-out in the meantime has the last word,
// also when it comes while that later read waits at the keyring.
TEST_F(AccountCommands, ASignInOrSignOutOutlastsALateReadOfTheStore) {
  // Each case sets a stored deckhand token against a later sign-in as captain or a sign-out. If
  // the old token won, the final status would name deckhand or still say signed in.
  enum class Write { sign_in, sign_out };
  const struct {
    const char* name;
    Write write;
    bool during_the_read;  // else while the keyring is still locked, before the next read
  } cases[] = {
      {"sign-in while locked", Write::sign_in, false},
      {"sign-out while locked", Write::sign_out, false},
      {"sign-in while the late read waits", Write::sign_in, true},
      {"sign-out while the late read waits", Write::sign_out, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->reset();
    const std::string stored = issued_refresh_token("deckhand");
    testing::SteppedClock clock;
    entry_ = std::make_shared<MemoryCredentialEntry>(stored);
    state_.auth = std::make_shared<AuthState>(entry_, clock.clock());
    // Counts the commands parked in AuthState until the running read or refresh is done. The lock
    // is needed because pool threads change that list.
    const auto waiting = [this] {
      std::lock_guard lock(state_.auth->session_lock);
      return state_.auth->waiters.size();
    };

    // Locked before the first query, so the read at time 0 fails. That failed read still counts as
    // one in entry_->reads.
    entry_->locked = true;
    Json locked = ok(pelora_session, "pelora_session", {{"language", "en"}});
    EXPECT_EQ(locked["signedIn"], false);
    EXPECT_EQ(locked["message"], "Sign in to your Pelora account to use the AI Assistant.");
    EXPECT_EQ(locked["storedSignInUnread"], true);

    const char* command = c.write == Write::sign_in ? "pelora_login" : "pelora_logout";
    const char* args = c.write == Write::sign_in ? R"({"login":"captain","password":"sea-breeze-42"})" : "{}";
    if (!c.during_the_read) {
      // The keyring keeps neither the sign-in's token nor the sign-out's deletion.
      clock.at(10);
      auto written = std::make_shared<FakeResponder>();
      ::testing::internal::CaptureStderr();
      ASSERT_TRUE(invoke_handler(state_, testing::make_request(command, args, written)));
      // Only the arrival of an answer is required here; whether it succeeded is not checked,
      // unlike in the other branch.
      ASSERT_TRUE(testing::wait_for([&] { return written->count() == 1; }));
      (void)::testing::internal::GetCapturedStderr();
      entry_->locked = false;
      EXPECT_EQ(entry_->stored(), stored);
    } else {
      entry_->locked = false;
      // A minute after the failed read the store may be read again, so the next query starts read
      // number 2.
      clock.at(60);
      // Reads have to be held before the query is sent. Otherwise the read could finish before the
      // sign-in or sign-out arrives, and the overlap would not be tested.
      entry_->hold_reads();
      auto query = std::make_shared<FakeResponder>();
      ASSERT_TRUE(invoke_handler(state_, testing::make_request("pelora_session", "{}", query)));
      ASSERT_TRUE(testing::wait_for([&] { return entry_->reads == 2; })) << "the store is not read again";
      auto written = std::make_shared<FakeResponder>();
      ASSERT_TRUE(invoke_handler(state_, testing::make_request(command, args, written)));
      // Wait until the command is parked behind the held read. Releasing the read earlier could
      // let it finish first and turn this into two commands run one after the other.
      ASSERT_TRUE(testing::wait_for([&] { return waiting() == 1; }));
      entry_->let_reads_go();
      ASSERT_TRUE(testing::wait_for([&] { return written->count() == 1 && query->count() == 1; }));
      EXPECT_TRUE(written->only()->ok);
    }

    // Well past the minute, so another read would be due if the sign-in or sign-out had not
    // settled the matter.
    clock.at(600);
    Json later = ok(pelora_session, "pelora_session", {{"language", "en"}});
    EXPECT_EQ(later["storedSignInUnread"], false);
    // Without the late read only the failed one counts, giving 1; with it there are 2. The query
    // at 600 must add none.
    EXPECT_EQ(entry_->reads, c.during_the_read ? 2 : 1);
    // Only a token that was actually read can be refreshed, so the locked cases send no refresh at
    // all.
    EXPECT_EQ(server_->count("/api/v1/auth/refresh"), c.during_the_read ? 1u : 0u);
    if (c.write == Write::sign_in) {
      EXPECT_EQ(later["user"]["username"], "captain");
      // In the other case the keyring was locked during the sign-in and still holds the old token,
      // so the two would differ.
      if (c.during_the_read) {
        EXPECT_EQ(entry_->stored(), session()->refresh_token);
      }
    } else {
      EXPECT_EQ(later["signedIn"], false);
      EXPECT_FALSE(session());
      if (c.during_the_read) {
        // The session the late read brought back is the one signed out, at the backend too.
        EXPECT_EQ(entry_->stored(), std::nullopt);
        ASSERT_EQ(server_->count("/api/v1/auth/logout"), 1u);
        // The refresh replaced the stored token, so the one signed out must be the newer one.
        EXPECT_NE(server_->requests("/api/v1/auth/logout").at(0)["json"]["refreshToken"], stored);
      }
    }
  }
}

TEST_F(AccountCommands, ChangePassword) {
  // Signed out: nothing is sent.
  EXPECT_EQ(refused(pelora_change_password, "pelora_change_password",
                    {{"currentPassword", "a"}, {"newPassword", "b"}, {"language", "en"}}),
            "Your session has ended. Sign in again, then change the password.");
  EXPECT_EQ(server_->count("/api/v1/auth/change-password"), 0u);

  (void)ok(pelora_login, "pelora_login", {{"login", "deckhand"}, {"password", "temporary-pass"}});
  // A copy taken before the change, to compare the tokens with afterwards.
  const auto before = session();

  EXPECT_EQ(refused(pelora_change_password, "pelora_change_password",
                    {{"currentPassword", "wrong-one"}, {"newPassword", "new-password-1"}, {"language", "en"}}),
            "The current password is wrong.");

  const Json status = ok(pelora_change_password, "pelora_change_password",
                         {{"currentPassword", "temporary-pass"}, {"newPassword", "new-password-1"}});
  // The flag clears because the user is loaded again from /api/v1/me after the change. That
  // request uses the access token from before, which the next lines check.
  EXPECT_EQ(status["mustChangePassword"], false);
  EXPECT_EQ(status["message"], nullptr);
  EXPECT_EQ(server_->requests("/api/v1/me").at(0)["headers"]["authorization"], "Bearer " + before->access_token);
  EXPECT_EQ(session()->refresh_token, before->refresh_token);  // the tokens stay
  EXPECT_EQ(session()->access_token, before->access_token);
}

TEST_F(AccountCommands, ChangePasswordKeepsTheOldUserWhenTheReloadFails) {
  (void)ok(pelora_login, "pelora_login", {{"login", "deckhand"}, {"password", "temporary-pass"}});
  // The password change itself succeeds; only the reload of the user after it fails. The command
  // still succeeds but returns the user it already had, so the flag stays true.
  server_->script(Json::array({{{"path", "/api/v1/me"}, {"status", 500}}}));
  const Json status = ok(pelora_change_password, "pelora_change_password",
                         {{"currentPassword", "temporary-pass"}, {"newPassword", "new-password-1"}});
  EXPECT_EQ(status["mustChangePassword"], true);
}

TEST_F(AccountCommands, ChangePasswordDoesNotRefreshOnA401) {
  sign_in();
  // A 401 on this request must neither start a refresh nor end the session. The user gets a
  // general failure text and stays signed in.
  server_->script(Json::array({{{"path", "/api/v1/auth/change-password"}, {"status", 401}}}));
  EXPECT_EQ(refused(pelora_change_password, "pelora_change_password",
                    {{"currentPassword", "x"}, {"newPassword", "y"}, {"language", "en"}}),
            "That did not work. Try again later.");
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 0u);
  EXPECT_TRUE(session());

  // A 502 counts as the backend being out of reach, so the text differs from the one for the 401.
  server_->script(Json::array({{{"path", "/api/v1/auth/change-password"}, {"status", 502}}}));
  EXPECT_EQ(refused(pelora_change_password, "pelora_change_password",
                    {{"currentPassword", "x"}, {"newPassword", "y"}, {"language", "en"}}),
            kUnreachableEn);
}

TEST_F(AccountCommands, Logout) {
  sign_in();
  // Copied before the sign-out, because the session is gone afterwards.
  const std::string refresh_token = session()->refresh_token;
  EXPECT_EQ(ok(pelora_logout, "pelora_logout", Json::object()), nullptr);
  EXPECT_FALSE(session());
  EXPECT_FALSE(entry_->stored());
  EXPECT_EQ(server_->requests("/api/v1/auth/logout").at(0)["json"], Json({{"refreshToken", refresh_token}}));

  // Signed out: nothing sent, the stored token still deleted, the store not read again.
  entry_->put("rt-left-behind");
  EXPECT_EQ(ok(pelora_logout, "pelora_logout", Json::object()), nullptr);
  EXPECT_EQ(server_->count("/api/v1/auth/logout"), 1u);
  EXPECT_FALSE(entry_->stored());
  EXPECT_EQ(ok(pelora_session, "pelora_session", Json::object())["signedIn"], false);
  // The sign-out settles that nobody is signed in, so the later status does not look in the store.
  EXPECT_EQ(entry_->reads, 0);
}

TEST_F(AccountCommands, LogoutWithTheBackendDown) {
  sign_in();
  // The backend never hears of this sign-out, but the command still succeeds and the session ends
  // on this device.
  server_->script(Json::array({{{"path", "/api/v1/auth/logout"}, {"drop", true}, {"times", 2}}}));
  EXPECT_EQ(ok(pelora_logout, "pelora_logout", Json::object()), nullptr);
  EXPECT_EQ(ok(pelora_session, "pelora_session", Json::object())["signedIn"], false);
  EXPECT_EQ(entry_->reads, 0);
}

TEST_F(AccountCommands, RegisterVerify) {
  // A registration waiting for its code.
  (void)ok(pelora_register, "pelora_register",
           {{"form",
             {{"email", "new@pelora.test"}, {"password", "long-enough"}, {"country", "VN"}, {"termsVersion", "1"}}}});

  // In turn: one digit short, one too many, a letter among the digits, and empty. Each is refused
  // before a request is sent, as the count of 0 below shows.
  for (const char* code : {"12345", "1234567", "12a456", ""}) {
    EXPECT_EQ(refused(pelora_register_verify, "pelora_register_verify",
                      {{"email", "new@pelora.test"}, {"code", code}, {"language", "en"}}),
              Json({{"code", "validation_failed"}, {"field", "code"}, {"message", "The code has 6 digits."}}))
        << code;
  }
  EXPECT_EQ(server_->count("/api/v1/auth/register/verify"), 0u);

  // Six digits pass the local check, so this code reaches the backend and is refused there. It
  // becomes request 0.
  EXPECT_EQ(
      refused(pelora_register_verify, "pelora_register_verify",
              {{"email", "new@pelora.test"}, {"code", "654321"}, {"language", "en"}}),
      Json({{"code", "invalid_signup_code"}, {"field", "code"}, {"message", "The code is wrong or has expired."}}));

  // Blanks and the dash are removed from the code, so "123 - 456" is sent as "123456"; the email
  // is trimmed too.
  const Json status = ok(pelora_register_verify, "pelora_register_verify",
                         {{"email", " new@pelora.test "}, {"code", "123 - 456"}, {"language", "en"}});
  EXPECT_EQ(status["signedIn"], true);
  EXPECT_EQ(status["user"]["email"], "new@pelora.test");
  // Request 1, because the wrong code above was request 0.
  const Json sent = server_->requests("/api/v1/auth/register/verify").at(1)["json"];
  EXPECT_EQ(sent, Json({{"client", "desktop"},
                        {"code", "123456"},
                        {"device_name", device_info().name},
                        {"device_os", device_info().os},
                        {"email", "new@pelora.test"}}));
  EXPECT_EQ(entry_->stored(), session()->refresh_token);
}

TEST_F(AccountCommands, RegisterVerifyFailuresAreAccountErrors) {
  server_->script(Json::array({
      {{"path", "/api/v1/auth/register/verify"}, {"status", 503}},
      {{"path", "/api/v1/auth/register/verify"}, {"status", 200}, {"body", "not json"}},
      {{"path", "/api/v1/auth/register/verify"}, {"drop", true}, {"times", 2}},
  }));
  // A 503, a 200 whose body is not JSON and a dropped connection must give this same record, with
  // a null field since no input of the form is to blame.
  const Json unreachable{{"code", "unreachable"}, {"field", nullptr}, {"message", kUnreachableEn}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(refused(pelora_register_verify, "pelora_register_verify",
                      {{"email", "x@y"}, {"code", "123456"}, {"language", "en"}}),
              unreachable);
  }
  EXPECT_FALSE(session());
}

TEST_F(AccountCommands, CommandsWaitingForARefreshHoldNoThread) {
  entry_->put(issued_refresh_token("captain"));
  // The backend takes the connection and sits on the refresh.
  server_->script(Json::array({{{"path", "/api/v1/auth/refresh"}, {"delayMs", 4000}}}));

  // More session commands than the pool has threads, all needing the one refresh.
  const std::size_t waiting = task_pool_threads(TaskPool::async) + 4;
  std::vector<std::shared_ptr<FakeResponder>> sessions;
  for (std::size_t i = 0; i < waiting; ++i) {
    sessions.push_back(std::make_shared<FakeResponder>());
    // Every fourth command is an API call and the rest ask for the session. With 4 pool threads
    // that would be 8 commands: numbers 0 and 4 call the API, the other 6 query the session.
    const bool api = i % 4 == 0;
    ASSERT_TRUE(invoke_handler(
        state_, api ? testing::make_request("pelora_api", R"({"method":"GET","path":"/api/v1/me"})", sessions.back())
                    : testing::make_request("pelora_session", "{}", sessions.back())));
  }
  // The refresh must have reached the backend before the unrelated command is sent, or that
  // command might run before anything is waiting.
  ASSERT_TRUE(testing::wait_for([&] { return server_->count("/api/v1/auth/refresh") == 1; }));

  // A command that needs no session answers meanwhile, before any of them.
  auto unrelated = std::make_shared<FakeResponder>();
  ASSERT_TRUE(invoke_handler(state_, testing::make_request("pelora_public_catalog", "{}", unrelated)));
  // The limit of 3 s is shorter than the 4 s delay, so an answer within it cannot have waited for
  // the refresh.
  EXPECT_TRUE(testing::wait_for([&] { return unrelated->count() == 1; }, std::chrono::seconds(3)))
      << "held behind the 4 s refresh";
  for (const auto& session : sessions) EXPECT_EQ(session->count(), 0u);

  // Once the refresh comes, every one of them has the refreshed session; one refresh in all.
  for (const auto& session : sessions) {
    ASSERT_TRUE(testing::wait_for([&] { return session->count() == 1; }));
    const auto answer = session->only();
    ASSERT_TRUE(answer && answer->ok) << (answer ? answer->json : "");
    const Json value = Json::parse(answer->json);
    // Only the API answer has a "status" key; the session answer is recognised by lacking it and
    // is checked by its user.
    if (value.contains("status")) {
      EXPECT_EQ(value["status"], 200);
    } else {
      EXPECT_EQ(value["user"]["username"], "captain");
    }
  }
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 1u);
  ASSERT_TRUE(session());
  // The API calls waited as well, so they must have been sent with the access token the refresh
  // brought.
  for (const Json& sent : server_->requests("/api/v1/me")) {
    EXPECT_EQ(sent["headers"]["authorization"], "Bearer " + session()->access_token);
  }
}

TEST_F(AccountCommands, ASignOutDuringARefreshWaitsForItAndEndsTheNewSession) {
  entry_->put(issued_refresh_token("captain"));
  // The delay keeps the refresh under way long enough for the sign-out to arrive in the middle of
  // it.
  server_->script(Json::array({{{"path", "/api/v1/auth/refresh"}, {"delayMs", 500}}}));
  auto status = std::make_shared<FakeResponder>();
  ASSERT_TRUE(invoke_handler(state_, testing::make_request("pelora_session", "{}", status)));
  // Seeing the request at the backend proves the refresh is under way before the sign-out is sent.
  ASSERT_TRUE(testing::wait_for([&] { return server_->count("/api/v1/auth/refresh") == 1; }));
  auto out = std::make_shared<FakeResponder>();
  ASSERT_TRUE(invoke_handler(state_, testing::make_request("pelora_logout", "{}", out)));

  // Both answers must be in before the session and the store are checked, or a late one could
  // still change them.
  ASSERT_TRUE(testing::wait_for([&] { return out->count() == 1; }));
  ASSERT_TRUE(testing::wait_for([&] { return status->count() == 1; }));
  EXPECT_FALSE(session());
  EXPECT_EQ(entry_->stored(), std::nullopt);
  // The token the refresh brought is the one signed out at the backend.
  const Json refreshed = server_->requests("/api/v1/auth/refresh").at(0);
  const Json logout = server_->requests("/api/v1/auth/logout").at(0);
  // The refresh request carried the old stored token. A sign-out with that same token would leave
  // the new session open at the backend.
  EXPECT_NE(logout["json"]["refreshToken"], refreshed["json"]["refreshToken"]);
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 1u);
}

}  // namespace
}  // namespace pelora
