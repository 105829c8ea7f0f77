#include "platform/credential_store.h"

#include <libsecret/secret.h>

namespace pelora {
namespace {

// Items are found by their own three attributes alone. libsecret would add the schema's
// name to every search, and GNOME Keyring cannot match that name on the items of a
// keyring it loaded locked from its file (a desktop that logs in by itself, or whose
// keyring password is not the log-in's): the stored sign-in would be found by nothing
// until something else unlocked the keyring. The name is still stored with each item, so
// items written by earlier builds are the same items. The service attribute names this
// application, so no other program's item matches.
const SecretSchema* pelora_schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "qx.solvane.pelora.Credential";
    s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[2] = {"origin", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

std::string take_error(GError* error) {
  std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown Secret Service error";
  if (error != nullptr) g_error_free(error);
  return text;
}

constexpr const char* kSecretServiceName = "org.freedesktop.secrets";

// What the session bus itself says of the Secret Service's name: something owns it or can
// be started for it, nothing does, or the bus could not say.
enum class SecretServiceOnBus { present, absent, unknown };

SecretServiceOnBus secret_service_on_bus() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    // No session bus at all keeps no secrets; one that did not answer in time may.
    const bool timed_out = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
    g_error_free(error);
    return timed_out ? SecretServiceOnBus::unknown : SecretServiceOnBus::absent;
  }
  const auto ask = [&](const char* method, GVariant* args, const char* reply) {
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, args, G_VARIANT_TYPE(reply), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
                                       nullptr);
  };
  SecretServiceOnBus answer = SecretServiceOnBus::unknown;
  if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", kSecretServiceName), "(b)")) {
    gboolean has_owner = FALSE;
    g_variant_get(owned, "(b)", &has_owner);
    g_variant_unref(owned);
    answer = has_owner ? SecretServiceOnBus::present : SecretServiceOnBus::absent;
  }
  if (answer == SecretServiceOnBus::absent) {
    answer = SecretServiceOnBus::unknown;
    if (GVariant* names = ask("ListActivatableNames", nullptr, "(as)")) {
      const gchar** list = nullptr;
      g_variant_get(names, "(^a&s)", &list);
      answer = list != nullptr && g_strv_contains(list, kSecretServiceName) ? SecretServiceOnBus::present
                                                                            : SecretServiceOnBus::absent;
      g_free(list);
      g_variant_unref(names);
    }
  }
  g_object_unref(bus);
  return answer;
}

// The bus's answer for a name nobody is there to take the call: also what a call gets
// that went to a keyring daemon which has left or been replaced since libsecret's
// connection learnt its unique name.
bool nobody_took_the_call(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

// Whether the failure says that nothing here keeps secrets: no session bus at all, or
// nothing on it that owns the Secret Service's name or can be started for it (a bare
// window manager on a chart computer). Such a machine never kept a sign-in, so a read
// there finds nothing stored. The error alone never says so: a keyring that is there but
// did not answer, or that has just restarted, is a failed read, read again later.
bool nothing_keeps_secrets(const GError* error) {
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return false;
  }
  return secret_service_on_bus() == SecretServiceOnBus::absent;
}

// Runs one exchange with the Secret Service (`call` fills its GError and gives its
// outcome), and once more over a new connection when nobody took it while the bus still
// has a Secret Service: libsecret keeps one connection for the process, bound to the
// daemon it first met, and would otherwise send every later call to a keyring daemon
// that has since restarted (a desktop's keyring started anew, an update) and fail each.
template <typename Call>
auto with_live_service(Call call, GError** error) {
  auto outcome = call(error);
  if (nobody_took_the_call(*error) && secret_service_on_bus() == SecretServiceOnBus::present) {
    g_clear_error(error);
    secret_service_disconnect();
    outcome = call(error);
  }
  return outcome;
}

constexpr const char* kStillLocked = "the keyring that holds the secret stayed locked";

// The secret of the first item a search found with its secrets loaded; none for no item.
// libsecret loads no secret of an item that is still locked.
Result<std::optional<std::string>> first_item_secret(GList* items) {
  if (items == nullptr) return std::optional<std::string>{};
  auto* item = SECRET_ITEM(items->data);
  SecretValue* value = secret_item_get_locked(item) ? nullptr : secret_item_get_secret(item);
  if (value == nullptr) return fail(kStillLocked);
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  std::optional<std::string> text(std::in_place, bytes, length);
  secret_value_unref(value);  // libsecret keeps its copy in wiped memory
  return text;
}

// A read the Secret Service did not answer: nothing stored where nothing keeps secrets,
// else a failed read.
Result<std::optional<std::string>> unanswered(GError* error) {
  if (nothing_keeps_secrets(error)) {
    g_error_free(error);
    return std::optional<std::string>{};
  }
  return fail(take_error(error));
}

class SecretServiceEntry final : public CredentialEntry {
 public:
  SecretServiceEntry(std::string service, std::string user, std::string origin)
      : service_(std::move(service)), user_(std::move(user)), origin_(std::move(origin)) {}

  Result<std::optional<std::string>> read(UnlockPrompt prompt) override {
    GError* error = nullptr;
    auto secret = with_live_service(
        [&](GError** failed) { return prompt == UnlockPrompt::never ? read_unlocked(failed) : look_up(failed); },
        &error);
    if (error != nullptr) return unanswered(error);
    return secret;
  }

  Status write(std::string_view secret, UnlockPrompt prompt) override {
    GError* error = nullptr;
    Status stored = with_live_service([&](GError** failed) { return store(secret, prompt, failed); }, &error);
    if (error != nullptr) return fail(take_error(error));
    return stored;
  }

  Status erase() override {
    GError* error = nullptr;
    Status erased = with_live_service([&](GError** failed) { return clear(failed); }, &error);
    if (error != nullptr) return fail(take_error(error));
    return erased;
  }

 private:
  // Each exchange below leaves the Secret Service's own failure in `error` (what it then
  // returns does not count) and tells everything else in what it returns.

  // The lookup that asks to unlock the keyring holding the entry.
  Result<std::optional<std::string>> look_up(GError** error) const {
    gchar* secret = secret_password_lookup_sync(pelora_schema(), nullptr, error, "service", service_.c_str(), "user",
                                                user_.c_str(), "origin", origin_.c_str(), nullptr);
    if (*error != nullptr) return std::optional<std::string>{};
    if (secret == nullptr) {
      // libsecret answers a keyring left locked (its unlock prompt dismissed, or none
      // could be shown) as it answers no entry: no secret and no error.
      auto kept = entry_exists();
      if (!kept) return fail(kept.error());
      if (*kept) return fail(kStillLocked);
      return std::optional<std::string>{};
    }
    std::optional<std::string> text(secret);
    secret_password_free(secret);  // wipes the copy libsecret handed out
    return text;
  }

  // The secret of an item in an unlocked keyring, without asking anyone to unlock one:
  // an item that is still locked is a failed read, no item is nothing stored.
  Result<std::optional<std::string>> read_unlocked(GError** error) const {
    ::SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error);
    if (service == nullptr) return std::optional<std::string>{};
    GHashTable* attributes = secret_attributes_build(pelora_schema(), "service", service_.c_str(), "user",
                                                     user_.c_str(), "origin", origin_.c_str(), nullptr);
    // Without SECRET_SEARCH_ALL the search gives one item, an unlocked one where there
    // is one.
    GList* items =
        secret_service_search_sync(service, pelora_schema(), attributes, SECRET_SEARCH_LOAD_SECRETS, nullptr, error);
    g_hash_table_unref(attributes);
    g_object_unref(service);
    auto secret = *error != nullptr ? std::optional<std::string>{} : first_item_secret(items);
    g_list_free_full(items, g_object_unref);
    return secret;
  }

  Status store(std::string_view secret, UnlockPrompt prompt, GError** error) const {
    if (prompt == UnlockPrompt::never) {
      const bool locked = default_keyring_locked(error);
      if (*error != nullptr) return {};
      if (locked) return fail(kStillLocked);
    }
    const std::string value(secret);
    const std::string label = "Solvane Pelora sign-in (" + service_ + ", " + origin_ + ")";
    // Storing replaces the item with the same attributes, the schema's name among them
    // (libsecret stores it whatever the schema's flags), so one item is left.
    const gboolean stored = secret_password_store_sync(pelora_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       value.c_str(), nullptr, error, "service", service_.c_str(),
                                                       "user", user_.c_str(), "origin", origin_.c_str(), nullptr);
    if (*error == nullptr && !stored) return fail("the Secret Service did not store the secret");
    return {};
  }

  Status clear(GError** error) const {
    const gboolean removed = secret_password_clear_sync(pelora_schema(), nullptr, error, "service", service_.c_str(),
                                                        "user", user_.c_str(), "origin", origin_.c_str(), nullptr);
    if (*error != nullptr || removed) return {};
    // libsecret removes nothing behind a locked keyring and says no more than it does
    // for no entry at all.
    auto kept = entry_exists();
    if (!kept) return fail(kept.error());
    if (*kept) return fail(kStillLocked);
    return {};
  }

  // Whether the keyring a new secret goes to (the default one) is locked; asks nobody to
  // unlock it. A missing default keyring counts as locked: making one asks for its
  // password in a prompt too.
  static bool default_keyring_locked(GError** error) {
    ::SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error);
    if (service == nullptr) return true;
    SecretCollection* keyring =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error);
    g_object_unref(service);
    if (keyring == nullptr) return true;
    const bool locked = secret_collection_get_locked(keyring);
    g_object_unref(keyring);
    return locked;
  }

  // Whether the entry is there at all, locked or not; asks nobody to unlock anything.
  Result<bool> entry_exists() const {
    GError* error = nullptr;
    GList* items =
        secret_password_search_sync(pelora_schema(), SECRET_SEARCH_NONE, nullptr, &error, "service", service_.c_str(),
                                    "user", user_.c_str(), "origin", origin_.c_str(), nullptr);
    const bool found = items != nullptr;
    g_list_free_full(items, g_object_unref);
    if (error != nullptr) return fail(take_error(error));
    return found;
  }

  std::string service_;
  std::string user_;
  std::string origin_;
};

}  // namespace

std::shared_ptr<CredentialEntry> open_secret_service_entry(std::string service, std::string user, std::string origin) {
  return std::make_shared<SecretServiceEntry>(std::move(service), std::move(user), std::move(origin));
}

}  // namespace pelora
