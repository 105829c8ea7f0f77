// The refresh token in a real Secret Service (run through keyring_session_test.sh), and
// the sign-in without one (run with a session bus address that leads nowhere, and on a
// session bus where nothing owns or can start the Secret Service).
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "app/account/account_commands.h"
#include "app/account/auth_state.h"
#include "app/account/session.h"
#include "app/lib/command_table.h"
#include "app/tests/auth_fakes.h"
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
  // The same run on a session clock the test steps.
  static AppState start_application(const testing::SteppedClock& clock) {
    AppState state;
    state.auth = std::make_shared<AuthState>(
        [](const std::string& origin) {
          return open_secret_service_entry(std::string(kCredentialService), std::string(kCredentialUser), origin);
        },
        clock.clock());
    return state;
  }
  static Json run(ReplyBody command, AppState& state, const char* name, const Json& args) {
    const auto answer = testing::answer_later_body(command, state, CommandArgs(name, args));
    EXPECT_TRUE(answer.ok) << name << ": " << answer.json;
    return Json::parse(answer.json);
  }
  static std::optional<std::string> stored_token(const std::string& origin = server_->http_base()) {
    return open_secret_service_entry(std::string(kCredentialService), std::string(kCredentialUser), origin)
        ->read(UnlockPrompt::may_ask)
        .value();
  }
  static std::string session_refresh_token(AppState& state) {
    std::lock_guard lock(state.auth->session_lock);
    return state.auth->session ? state.auth->session->refresh_token : std::string();
  }
};

using SecretService = Keyring;
using LockedSecretService = Keyring;
using RestartedSecretService = Keyring;
using NoSecretService = Keyring;
using SecretServiceThatCannotStart = Keyring;

TEST_F(SecretService, EntryRoundTrip) {
  auto entry = open_secret_service_entry("qx.solvane.pelora.test", "round-trip", "https://one.example");
  ASSERT_TRUE(entry->erase().ok());
  EXPECT_EQ(entry->read(UnlockPrompt::may_ask).value(), std::nullopt);
  ASSERT_TRUE(entry->write("first secret", UnlockPrompt::never).ok());
  ASSERT_TRUE(entry->write(" second secret ", UnlockPrompt::may_ask).ok());  // replaces, does not add
  // A read that may not ask to unlock reads an unlocked keyring all the same.
  for (const UnlockPrompt prompt : {UnlockPrompt::may_ask, UnlockPrompt::never}) {
    EXPECT_EQ(entry->read(prompt).value(), " second secret ");
  }
  // Another user or another origin of the same service is another secret.
  EXPECT_EQ(open_secret_service_entry("qx.solvane.pelora.test", "other", "https://one.example")
                ->read(UnlockPrompt::never)
                .value(),
            std::nullopt);
  auto elsewhere = open_secret_service_entry("qx.solvane.pelora.test", "round-trip", "https://two.example");
  EXPECT_EQ(elsewhere->read(UnlockPrompt::never).value(), std::nullopt);
  ASSERT_TRUE(elsewhere->write("elsewhere", UnlockPrompt::never).ok());
  ASSERT_TRUE(elsewhere->erase().ok());
  EXPECT_EQ(entry->read(UnlockPrompt::may_ask).value(), " second secret ");
  ASSERT_TRUE(entry->erase().ok());
  EXPECT_EQ(entry->read(UnlockPrompt::may_ask).value(), std::nullopt);
  EXPECT_TRUE(entry->erase().ok());
}

// What earlier builds stored (their schema matched its name in every search) is the same
// item: read, and replaced by the next write, one item left.
TEST_F(SecretService, AnEntryOfAnEarlierBuildIsReadAndReplaced) {
  static const SecretSchema earlier = [] {
    SecretSchema s{};
    s.name = "qx.solvane.pelora.Credential";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[2] = {"origin", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  const char* const fields[] = {"qx.solvane.pelora.test", "earlier", "https://one.example"};
  GError* error = nullptr;
  ASSERT_TRUE(secret_password_store_sync(&earlier, SECRET_COLLECTION_DEFAULT, "earlier build", "kept before", nullptr,
                                         &error, "service", fields[0], "user", fields[1], "origin", fields[2], nullptr))
      << error->message;
  auto entry = open_secret_service_entry(fields[0], fields[1], fields[2]);
  for (const UnlockPrompt prompt : {UnlockPrompt::may_ask, UnlockPrompt::never}) {
    EXPECT_EQ(entry->read(prompt).value(), "kept before");
  }
  ASSERT_TRUE(entry->write("kept now", UnlockPrompt::never).ok());
  GList* items = secret_password_search_sync(&earlier, SECRET_SEARCH_ALL, nullptr, &error, "service", fields[0], "user",
                                             fields[1], "origin", fields[2], nullptr);
  ASSERT_EQ(error, nullptr) << error->message;
  EXPECT_EQ(g_list_length(items), 1u);
  g_list_free_full(items, g_object_unref);
  EXPECT_EQ(entry->read(UnlockPrompt::never).value(), "kept now");
  ASSERT_TRUE(entry->erase().ok());
  EXPECT_EQ(entry->read(UnlockPrompt::may_ask).value(), std::nullopt);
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

// The session bus's method calls to the Secret Service, as a bus monitor sees them, by
// member ("Unlock" is the call that puts the unlock prompt up).
class SecretServiceCalls {
 public:
  SecretServiceCalls() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address != nullptr) {
      monitor_ =
          g_dbus_connection_new_for_address_sync(address,
                                                 GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                 nullptr, nullptr, &error);
      g_free(address);
    }
    if (monitor_ == nullptr) {
      ADD_FAILURE() << "no session bus: " << error->message;
      g_error_free(error);
      return;
    }
    g_dbus_connection_add_filter(monitor_, &SecretServiceCalls::seen, this, nullptr);
    const gchar* rules[] = {"type='method_call',destination='org.freedesktop.secrets'", nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        monitor_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
        g_variant_new("(^asu)", rules, 0U), nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (reply == nullptr) {
      ADD_FAILURE() << "cannot watch the session bus: " << error->message;
      g_error_free(error);
      return;
    }
    g_variant_unref(reply);
  }
  SecretServiceCalls(const SecretServiceCalls&) = delete;
  SecretServiceCalls& operator=(const SecretServiceCalls&) = delete;
  ~SecretServiceCalls() {
    if (monitor_ == nullptr) return;
    g_dbus_connection_close_sync(monitor_, nullptr, nullptr);
    g_object_unref(monitor_);
  }

  // How many calls of `member` this process has made so far. The calls of one connection
  // reach a monitor in their order, so once a ping sent after them over the connection
  // libsecret uses is seen, every call before it is counted.
  int made(const std::string& member) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    EXPECT_NE(bus, nullptr);
    if (bus == nullptr) return -1;
    GVariant* pong = g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                 "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                                 G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    g_object_unref(bus);
    if (pong != nullptr) g_variant_unref(pong);
    if (error != nullptr) g_error_free(error);
    std::unique_lock lock(mutex_);
    const int ping = ++pings_sent_;
    EXPECT_TRUE(seen_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_["Ping"] >= ping; }));
    return calls_[member];
  }

 private:
  // Runs on GDBus's own thread. A monitor must never answer, so every call and signal
  // it is shown stops here.
  static GDBusMessage* seen(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer self) {
    const auto type = g_dbus_message_get_message_type(message);
    if (!incoming || type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || type == G_DBUS_MESSAGE_TYPE_ERROR) return message;
    auto* calls = static_cast<SecretServiceCalls*>(self);
    if (const gchar* member = g_dbus_message_get_member(message); type == G_DBUS_MESSAGE_TYPE_METHOD_CALL && member) {
      std::lock_guard lock(calls->mutex_);
      ++calls->calls_[member];
      calls->seen_.notify_all();
    }
    g_object_unref(message);
    return nullptr;
  }

  GDBusConnection* monitor_ = nullptr;
  std::mutex mutex_;
  std::condition_variable seen_;
  std::map<std::string, int> calls_;
  int pings_sent_ = 0;
};

// The default keyring's object path on the Secret Service.
std::string default_keyring_path(::SecretService* service) {
  GError* error = nullptr;
  SecretCollection* keyring =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  EXPECT_NE(keyring, nullptr) << (error != nullptr ? error->message : "no default keyring");
  if (keyring == nullptr) return {};
  std::string path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(keyring));
  g_object_unref(keyring);
  return path;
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

// Unlocks the default keyring with its password, as the desktop does with the one typed at
// log-in (the Secret Service's own Unlock would ask in a prompt): GNOME Keyring's call for
// it takes the password in a session of the same connection.
void unlock_default_keyring_as_the_desktop_does() {
  GError* error = nullptr;
  ::SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  ASSERT_NE(service, nullptr) << error->message;
  const std::string keyring = default_keyring_path(service);
  g_object_unref(service);
  ASSERT_FALSE(keyring.empty());
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  ASSERT_NE(bus, nullptr) << error->message;
  const auto call = [&](const char* interface, const char* method, GVariant* args, const char* reply) {
    return g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", interface, method,
                                       args, G_VARIANT_TYPE(reply), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  };
  GVariant* opened = call("org.freedesktop.Secret.Service", "OpenSession",
                          g_variant_new("(sv)", "plain", g_variant_new_string("")), "(vo)");
  ASSERT_NE(opened, nullptr) << error->message;
  const gchar* session = nullptr;
  g_variant_get_child(opened, 1, "&o", &session);
  static constexpr char kPassword[] = "pelora-e2e";  // scripts/with_keyring.sh made the keyring with it
  GVariant* password = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, kPassword, sizeof kPassword - 1, 1);
  GVariant* no_parameters = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, nullptr, 0, 1);
  GVariant* unlocked =
      call("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
           g_variant_new("(o(o@ay@ays))", keyring.c_str(), session, no_parameters, password, "text/plain"), "()");
  g_variant_unref(opened);
  g_object_unref(bus);
  ASSERT_NE(unlocked, nullptr) << error->message;
  g_variant_unref(unlocked);
}

// The Secret Service's owner on the session bus; empty when nobody owns the name.
std::string secret_service_owner() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return {};
  GVariant* owner =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "GetNameOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
                                  G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
  g_object_unref(bus);
  if (owner == nullptr) return {};
  const gchar* name = nullptr;
  g_variant_get(owner, "(&s)", &name);
  std::string text = name;
  g_variant_unref(owner);
  return text;
}

// GNOME Keyring started anew over its keyring file with nobody giving the password, as
// at every boot of a desktop that logs in by itself (or whose keyring password is not the
// log-in's): the keyring is locked from the start, and the daemon has only what the file
// keeps of its items. The daemons started here end with the test.
class KeyringDaemons {
 public:
  KeyringDaemons() = default;
  KeyringDaemons(const KeyringDaemons&) = delete;
  KeyringDaemons& operator=(const KeyringDaemons&) = delete;
  ~KeyringDaemons() {
    for (const GPid pid : started_) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }

  void restart_locked() {
    const std::string before = secret_service_owner();
    gchar* argv[] = {const_cast<gchar*>("gnome-keyring-daemon"), const_cast<gchar*>("--replace"),
                     const_cast<gchar*>("--foreground"), const_cast<gchar*>("--components=secrets"), nullptr};
    GPid pid = 0;
    GError* error = nullptr;
    ASSERT_TRUE(
        g_spawn_async(nullptr, argv, nullptr,
                      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDIN_FROM_DEV_NULL |
                                  G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                      nullptr, nullptr, &pid, &error))
        << error->message;
    started_.push_back(pid);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string now = secret_service_owner();
    while ((now.empty() || now == before) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      now = secret_service_owner();
    }
    ASSERT_FALSE(now.empty() || now == before) << "the keyring daemon did not start anew";
  }

 private:
  std::vector<GPid> started_;
};

// A keyring that stays locked is a store that could not be read, not one that holds
// nothing; the run's first read may ask to unlock it, the reads of every minute after it
// ask nobody, and a keyring the desktop unlocks meanwhile is read at the next of them.
TEST_F(LockedSecretService, AStoredSignInBehindALockIsAFailedReadAskedToUnlockOnceARun) {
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
  for (const UnlockPrompt prompt : {UnlockPrompt::may_ask, UnlockPrompt::never}) {
    auto read = entry(std::string(kCredentialUser))->read(prompt);
    ASSERT_FALSE(read.ok()) << "read as " << (read.value() ? "a secret" : "nothing stored");
    EXPECT_FALSE(read.error().empty());
    // An entry that is not there at all is still none, locked keyring or not.
    EXPECT_EQ(entry("nobody")->read(prompt).value(), std::nullopt);
  }

  SecretServiceCalls calls;
  testing::SteppedClock clock;
  AppState next = start_application(clock);
  Json status = run(pelora_session, next, "pelora_session", Json::object());
  EXPECT_EQ(status["signedIn"], false);
  EXPECT_EQ(status["storedSignInUnread"], true);
  EXPECT_EQ(calls.made("Unlock"), 1);
  const int searches = calls.made("SearchItems");

  // The sign-in screen asks every minute while the keyring stays locked: ten minutes of it.
  for (int minute = 1; minute <= 9; ++minute) {
    clock.at(61 * minute);
    status = run(pelora_session, next, "pelora_session", Json::object());
    EXPECT_EQ(status["storedSignInUnread"], true) << "minute " << minute;
  }
  EXPECT_GE(calls.made("SearchItems"), searches + 9) << "the store was read each minute";
  EXPECT_EQ(calls.made("Unlock"), 1) << "a read after the first put the unlock prompt up";
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 0u);

  ASSERT_NO_FATAL_FAILURE(unlock_default_keyring_as_the_desktop_does());
  clock.at(61 * 10);
  status = run(pelora_session, next, "pelora_session", Json::object());
  EXPECT_EQ(status["signedIn"], true);
  EXPECT_EQ(status["storedSignInUnread"], false);
  EXPECT_EQ(status["user"]["username"], "captain");
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 1u);
  EXPECT_EQ(calls.made("Unlock"), 1);

  // Locked again later in the run (by hand, by a keyring manager): a renewal, which comes
  // by itself, asks nobody to unlock it and keeps the sign-in for the run; removing asks
  // nobody either, and keeps what it could not remove. The first renewal once the keyring
  // is open again keeps the newest token.
  const auto other = entry("someone-else");
  ASSERT_TRUE(other->write("kept", UnlockPrompt::never).ok());
  ASSERT_NO_FATAL_FAILURE(lock_default_keyring());
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(force_token_refresh(*next.auth).value().has_value());
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("pelora: could not save the sign-in to the keychain: ", 0), 0u) << err;
  EXPECT_FALSE(other->erase().ok());
  EXPECT_EQ(calls.made("Unlock"), 1) << "a renewal or a removal put the unlock prompt up";
  ASSERT_NO_FATAL_FAILURE(unlock_default_keyring_as_the_desktop_does());
  EXPECT_EQ(other->read(UnlockPrompt::never).value(), "kept");
  EXPECT_TRUE(other->erase().ok());
  EXPECT_EQ(other->read(UnlockPrompt::never).value(), std::nullopt);
  EXPECT_NE(stored_token(), session_refresh_token(next));
  // The newest token is written again at a token step a minute after the failed write,
  // without a renewal and without asking anyone: the next run starts from it.
  const auto renewals = server_->count("/api/v1/auth/refresh");
  clock.at(61 * 10 + 30);
  ASSERT_TRUE(valid_access_token(*next.auth).value().has_value());
  EXPECT_NE(stored_token(), session_refresh_token(next)) << "written again within the minute";
  clock.at(61 * 11 + 1);
  ASSERT_TRUE(valid_access_token(*next.auth).value().has_value());
  EXPECT_EQ(stored_token(), session_refresh_token(next));
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), renewals);
  EXPECT_EQ(calls.made("Unlock"), 1);
}

// After a boot: the keyring locked since its daemon started, which has only what its file
// keeps of the items. The stored sign-in is found all the same: the run's first read asks
// to unlock once, later reads ask nobody, and once the desktop unlocks the keyring the
// sign-in comes back within a minute. A removal sees the item too; with nothing stored,
// nobody is asked. A daemon that restarts during a run is reached again at once.
TEST_F(RestartedSecretService, ASignInKeptBeforeTheKeyringDaemonStartedLockedIsFound) {
  {
    AppState first = start_application();
    ASSERT_EQ(
        run(pelora_login, first, "pelora_login", {{"login", "captain"}, {"password", "sea-breeze-42"}})["signedIn"],
        true);
  }
  const auto kept = stored_token();
  ASSERT_TRUE(kept);
  const auto entry = [](std::string user) {
    return open_secret_service_entry(std::string(kCredentialService), std::move(user), server_->http_base());
  };
  const auto other = entry("someone-else");
  ASSERT_TRUE(other->write("kept", UnlockPrompt::never).ok());

  KeyringDaemons daemons;
  ASSERT_NO_FATAL_FAILURE(daemons.restart_locked());
  // A new process: libsecret's connection knows nothing of the daemon before.
  secret_service_disconnect();

  SecretServiceCalls calls;
  EXPECT_EQ(entry("nobody")->read(UnlockPrompt::may_ask).value(), std::nullopt);
  EXPECT_EQ(calls.made("Unlock"), 0) << "nothing stored, and the fisher was asked to unlock";
  EXPECT_FALSE(other->erase().ok()) << "a removal behind the lock said it removed the entry";
  EXPECT_FALSE(other->write("replaced", UnlockPrompt::never).ok());

  testing::SteppedClock clock;
  AppState next = start_application(clock);
  Json status = run(pelora_session, next, "pelora_session", Json::object());
  EXPECT_EQ(status["signedIn"], false);
  EXPECT_EQ(status["storedSignInUnread"], true);
  EXPECT_EQ(calls.made("Unlock"), 1);
  // Ten minutes of the sign-in screen's asks, the prompt dismissed at the first.
  for (int minute = 1; minute <= 9; ++minute) {
    clock.at(61 * minute);
    status = run(pelora_session, next, "pelora_session", Json::object());
    EXPECT_EQ(status["storedSignInUnread"], true) << "minute " << minute;
  }
  EXPECT_EQ(calls.made("Unlock"), 1) << "a read after the first put the unlock prompt up";
  EXPECT_EQ(server_->count("/api/v1/auth/refresh"), 0u);

  ASSERT_NO_FATAL_FAILURE(unlock_default_keyring_as_the_desktop_does());
  EXPECT_EQ(other->read(UnlockPrompt::never).value(), "kept");
  clock.at(61 * 10);
  status = run(pelora_session, next, "pelora_session", Json::object());
  EXPECT_EQ(status["signedIn"], true);
  EXPECT_EQ(status["user"]["username"], "captain");
  EXPECT_EQ(server_->requests("/api/v1/auth/refresh").at(0)["json"]["refreshToken"], *kept);
  EXPECT_EQ(stored_token(), session_refresh_token(next));
  EXPECT_EQ(calls.made("Unlock"), 1);

  // The daemon starts anew during the run, locked again, while libsecret's connection
  // still names the one before: a read reaches the new daemon and is a failed read, not
  // nothing stored, and the renewal's write asks nobody.
  ASSERT_NO_FATAL_FAILURE(daemons.restart_locked());
  const auto locked = entry(std::string(kCredentialUser))->read(UnlockPrompt::never);
  ASSERT_FALSE(locked.ok()) << "read as " << (locked.value() ? "a secret" : "nothing stored");
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(force_token_refresh(*next.auth).value().has_value());
  (void)::testing::internal::GetCapturedStderr();
  ASSERT_NO_FATAL_FAILURE(unlock_default_keyring_as_the_desktop_does());
  clock.at(61 * 12);
  ASSERT_TRUE(valid_access_token(*next.auth).value().has_value());
  EXPECT_EQ(stored_token(), session_refresh_token(next));
  EXPECT_EQ(calls.made("Unlock"), 1);
  EXPECT_TRUE(other->erase().ok());
}

// A session bus whose Secret Service cannot start (its program ends at once) still has
// one: a read there failed, and the sign-in screen says the stored sign-in is unread.
TEST_F(SecretServiceThatCannotStart, AReadIsAFailedRead) {
  const auto entry =
      open_secret_service_entry(std::string(kCredentialService), std::string(kCredentialUser), server_->http_base());
  for (const UnlockPrompt prompt : {UnlockPrompt::may_ask, UnlockPrompt::never}) {
    const auto read = entry->read(prompt);
    ASSERT_FALSE(read.ok()) << "read as " << (read.value() ? "a secret" : "nothing stored");
  }
  AppState state = start_application();
  const Json status = run(pelora_session, state, "pelora_session", Json::object());
  EXPECT_EQ(status["signedIn"], false);
  EXPECT_EQ(status["storedSignInUnread"], true);
}

// Where nothing keeps secrets (no session bus; a bus where nothing owns or can start the
// Secret Service), a sign-in holds for the run and the next run finds nothing stored, as
// on a machine that never kept one: nothing is said to be unread.
TEST_F(NoSecretService, SignInWorksForTheRunAndNothingIsStored) {
  AppState state = start_application();
  ::testing::internal::CaptureStderr();
  const Json status = run(pelora_login, state, "pelora_login", {{"login", "captain"}, {"password", "sea-breeze-42"}});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status["signedIn"], true);
  EXPECT_EQ(err.rfind("pelora: could not save the sign-in to the keychain: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(err.find(session_refresh_token(state)), std::string::npos);
  EXPECT_EQ(run(pelora_session, state, "pelora_session", Json::object())["signedIn"], true);

  AppState next = start_application();
  Json restarted = run(pelora_session, next, "pelora_session", Json::object());
  EXPECT_EQ(restarted["signedIn"], false);
  EXPECT_EQ(restarted["storedSignInUnread"], false);
  const auto entry =
      open_secret_service_entry(std::string(kCredentialService), std::string(kCredentialUser), server_->http_base());
  for (const UnlockPrompt prompt : {UnlockPrompt::may_ask, UnlockPrompt::never}) {
    const auto read = entry->read(prompt);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), std::nullopt);
  }
}

}  // namespace
}  // namespace pelora
