// The refresh token in a real Secret Service (run through keyring_session_test.sh), and
// the sign-in without one (run with a session bus address that leads nowhere).
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include "app/account/account_commands.h"
#include "app/account/auth_state.h"
#include "app/lib/command_table.h"
#include "app/tests/fake_responder.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

class Keyring : public testing::StandinTest {
 protected:
  // One "run" of the application: a fresh AuthState over the real credential store.
  static AppState start_application() {
    AppState state;
    state.auth = make_auth_state();
    return state;
  }
  static Json run(ReplyBody command, AppState& state, const char* name, const Json& args) {
    const auto answer = testing::answer_later_body(command, state, CommandArgs(name, args));
    EXPECT_TRUE(answer.ok) << name << ": " << answer.json;
    return Json::parse(answer.json);
  }
  static std::optional<std::string> stored_token(const std::string& origin = server_->http_base()) {
    return open_secret_service_entry(std::string(kCredentialService), std::string(kCredentialUser), origin)
        ->read()
        .value();
  }
  static std::string session_refresh_token(AppState& state) {
    std::lock_guard lock(state.auth->session_lock);
    return state.auth->session ? state.auth->session->refresh_token : std::string();
  }
};

using SecretService = Keyring;
using LockedSecretService = Keyring;
using NoSecretService = Keyring;

TEST_F(SecretService, EntryRoundTrip) {
  auto entry = open_secret_service_entry("qx.solvane.pelora.test", "round-trip", "https://one.example");
  ASSERT_TRUE(entry->erase().ok());
  EXPECT_EQ(entry->read().value(), std::nullopt);
  ASSERT_TRUE(entry->write("first secret").ok());
  ASSERT_TRUE(entry->write(" second secret ").ok());  // replaces, does not add
  EXPECT_EQ(entry->read().value(), " second secret ");
  // Another user or another origin of the same service is another secret.
  EXPECT_EQ(open_secret_service_entry("qx.solvane.pelora.test", "other", "https://one.example")->read().value(),
            std::nullopt);
  auto elsewhere = open_secret_service_entry("qx.solvane.pelora.test", "round-trip", "https://two.example");
  EXPECT_EQ(elsewhere->read().value(), std::nullopt);
  ASSERT_TRUE(elsewhere->write("elsewhere").ok());
  ASSERT_TRUE(elsewhere->erase().ok());
  EXPECT_EQ(entry->read().value(), " second secret ");
  ASSERT_TRUE(entry->erase().ok());
  EXPECT_EQ(entry->read().value(), std::nullopt);
  EXPECT_TRUE(entry->erase().ok());
}

TEST_F(SecretService, TheSessionSurvivesARestart) {
  {
    AppState first = start_application();
    const Json status = run(pelora_login, first, "pelora_login", {{"login", "captain"}, {"password", "sea-breeze-42"}});
    ASSERT_EQ(status["signedIn"], true);
    EXPECT_EQ(stored_token(), session_refresh_token(first));
  }

  // The next run reads the keyring on its first token request and refreshes at once.
  AppState second = start_application();
  const Json status = run(pelora_session, second, "pelora_session", {{"language", "en"}});
  EXPECT_EQ(status["signedIn"], true);
  EXPECT_EQ(status["user"]["username"], "captain");
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 1u);
  EXPECT_EQ(stored_token(), session_refresh_token(second));  // the rotated token

  EXPECT_EQ(run(pelora_logout, second, "pelora_logout", Json::object()), nullptr);
  EXPECT_EQ(stored_token(), std::nullopt);

  AppState third = start_application();
  EXPECT_EQ(run(pelora_session, third, "pelora_session", Json::object())["signedIn"], false);
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 1u);
}

// A run against another backend (the demo's stand-in beside the real one; here the
// same stand-in under "localhost") neither sends the stored sign-in there nor loses it.
TEST_F(SecretService, AStoredSignInStaysWithItsBackend) {
  const std::string own = server_->http_base();
  std::string other = own;
  other.replace(other.find("127.0.0.1"), 9, "localhost");
  {
    AppState first = start_application();
    ASSERT_EQ(
        run(pelora_login, first, "pelora_login", {{"login", "captain"}, {"password", "sea-breeze-42"}})["signedIn"],
        true);
  }
  const auto kept = stored_token(own);
  ASSERT_TRUE(kept);
  {
    testing::ScopedEnv elsewhere("PELORA_BACKEND_URL", other);
    AppState demo = start_application();
    EXPECT_EQ(run(pelora_session, demo, "pelora_session", Json::object())["signedIn"], false);
    EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 0u);
    // The user simply signs in there; that sign-in is kept beside the first one.
    ASSERT_EQ(
        run(pelora_login, demo, "pelora_login", {{"login", "captain"}, {"password", "sea-breeze-42"}})["signedIn"],
        true);
    EXPECT_EQ(stored_token(other), session_refresh_token(demo));
    EXPECT_EQ(run(pelora_logout, demo, "pelora_logout", Json::object()), nullptr);
    EXPECT_EQ(stored_token(other), std::nullopt);
  }
  EXPECT_EQ(stored_token(own), kept);

  AppState back = start_application();
  const Json status = run(pelora_session, back, "pelora_session", Json::object());
  EXPECT_EQ(status["signedIn"], true);
  EXPECT_EQ(status["user"]["username"], "captain");
  EXPECT_EQ(server_->requests("/api/v1/auth/refresh").at(0)["json"]["refreshToken"], *kept);
  EXPECT_EQ(run(pelora_logout, back, "pelora_logout", Json::object()), nullptr);
}

// Locks the default keyring, as it is at start where the desktop does not unlock it at
// log-in; with no display here its unlock prompt cannot be shown, which libsecret takes
// as the prompt dismissed.
void lock_default_keyring() {
  GError* error = nullptr;
  ::SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  ASSERT_NE(service, nullptr) << error->message;
  SecretCollection* keyring =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_NE(keyring, nullptr) << (error != nullptr ? error->message : "no default keyring");
  GList* objects = g_list_append(nullptr, keyring);
  const gint locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error);
  g_list_free(objects);
  g_object_unref(keyring);
  g_object_unref(service);
  ASSERT_EQ(error, nullptr) << error->message;
  ASSERT_EQ(locked, 1);
}

// A keyring that stays locked is a store that could not be read, not one that holds
// nothing.
TEST_F(LockedSecretService, AStoredSignInBehindALockIsAFailedReadNotNothing) {
  {
    AppState first = start_application();
    ASSERT_EQ(
        run(pelora_login, first, "pelora_login", {{"login", "captain"}, {"password", "sea-breeze-42"}})["signedIn"],
        true);
  }
  ASSERT_NO_FATAL_FAILURE(lock_default_keyring());
  const auto entry = [](std::string user) {
    return open_secret_service_entry(std::string(kCredentialService), std::move(user), server_->http_base());
  };
  auto read = entry(std::string(kCredentialUser))->read();
  ASSERT_FALSE(read.ok()) << "read as " << (read.value() ? "a secret" : "nothing stored");
  EXPECT_FALSE(read.error().empty());
  // An entry that is not there at all is still none, locked keyring or not.
  EXPECT_EQ(entry("nobody")->read().value(), std::nullopt);

  AppState next = start_application();
  Json status = run(pelora_session, next, "pelora_session", Json::object());
  EXPECT_EQ(status["signedIn"], false);
  EXPECT_EQ(status["storedSignInUnread"], true);
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 0u);
}

TEST_F(NoSecretService, SignInWorksForTheRun) {
  AppState state = start_application();
  ::testing::internal::CaptureStderr();
  const Json status = run(pelora_login, state, "pelora_login", {{"login", "captain"}, {"password", "sea-breeze-42"}});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status["signedIn"], true);
  EXPECT_EQ(err.rfind("pelora: could not save the sign-in to the keychain: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(err.find(session_refresh_token(state)), std::string::npos);
  EXPECT_EQ(run(pelora_session, state, "pelora_session", Json::object())["signedIn"], true);

  // A restart cannot read the store: nobody is signed in for now.
  AppState next = start_application();
  Json restarted = run(pelora_session, next, "pelora_session", Json::object());
  EXPECT_EQ(restarted["signedIn"], false);
  EXPECT_EQ(restarted["storedSignInUnread"], true);
  EXPECT_FALSE(
      open_secret_service_entry(std::string(kCredentialService), std::string(kCredentialUser), server_->http_base())
          ->read()
          .ok());
}

}  // namespace
}  // namespace pelora
