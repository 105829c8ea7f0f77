#include "platform/credential_store.h"

#include <libsecret/secret.h>

namespace pelora {
namespace {

// The schema name keeps our items apart from other programs' items that happen to use
// the same attribute names.
const SecretSchema* pelora_schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "qx.solvane.pelora.Credential";
    s.flags = SECRET_SCHEMA_NONE;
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

// Whether the failure says that nothing here keeps secrets: no session bus at all, or
// nothing on it that owns the Secret Service's name or can be started for it (a bare
// window manager on a chart computer). Such a machine never kept a sign-in, so a read
// there finds nothing stored; a keyring that is there but did not answer is a failure.
bool nothing_keeps_secrets(const GError* error) {
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
    return true;
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return false;
  }
  // libsecret's own errors and the Secret Service's answers come over a bus it reached;
  // anything else is asked of the bus itself.
  GError* bus_error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &bus_error);
  if (bus != nullptr) {
    g_object_unref(bus);
    return false;
  }
  const bool timed_out = g_error_matches(bus_error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
  g_error_free(bus_error);
  return !timed_out;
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
    if (prompt == UnlockPrompt::never) return read_unlocked();
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(pelora_schema(), nullptr, &error, "service", service_.c_str(), "user",
                                                user_.c_str(), "origin", origin_.c_str(), nullptr);
    if (error != nullptr) return unanswered(error);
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

  Status write(std::string_view secret, UnlockPrompt prompt) override {
    if (prompt == UnlockPrompt::never) {
      auto locked = default_keyring_locked();
      if (!locked) return fail(locked.error());
      if (*locked) return fail(kStillLocked);
    }
    const std::string value(secret);
    const std::string label = "Solvane Pelora sign-in (" + service_ + ", " + origin_ + ")";
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(pelora_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       value.c_str(), nullptr, &error, "service", service_.c_str(),
                                                       "user", user_.c_str(), "origin", origin_.c_str(), nullptr);
    if (error != nullptr) return fail(take_error(error));
    if (!stored) return fail("the Secret Service did not store the secret");
    return {};
  }

  Status erase() override {
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(pelora_schema(), nullptr, &error, "service", service_.c_str(),
                                                        "user", user_.c_str(), "origin", origin_.c_str(), nullptr);
    if (error != nullptr) return fail(take_error(error));
    if (removed) return {};
    // libsecret removes nothing behind a locked keyring and says no more than it does
    // for no entry at all.
    auto kept = entry_exists();
    if (!kept) return fail(kept.error());
    if (*kept) return fail(kStillLocked);
    return {};
  }

 private:
  // The secret of an item in an unlocked keyring, without asking anyone to unlock one:
  // an item that is still locked is a failed read, no item is nothing stored.
  Result<std::optional<std::string>> read_unlocked() const {
    GError* error = nullptr;
    ::SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service == nullptr) return unanswered(error);
    GHashTable* attributes = secret_attributes_build(pelora_schema(), "service", service_.c_str(), "user",
                                                     user_.c_str(), "origin", origin_.c_str(), nullptr);
    // Without SECRET_SEARCH_ALL the search gives one item, an unlocked one where there
    // is one.
    GList* items =
        secret_service_search_sync(service, pelora_schema(), attributes, SECRET_SEARCH_LOAD_SECRETS, nullptr, &error);
    g_hash_table_unref(attributes);
    g_object_unref(service);
    if (error != nullptr) {
      g_list_free_full(items, g_object_unref);
      return unanswered(error);
    }
    auto secret = first_item_secret(items);
    g_list_free_full(items, g_object_unref);
    return secret;
  }

  // Whether the keyring a new secret goes to (the default one) is locked; asks nobody to
  // unlock it. A missing default keyring counts as locked: making one asks for its
  // password in a prompt too.
  static Result<bool> default_keyring_locked() {
    GError* error = nullptr;
    ::SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (service == nullptr) return fail(take_error(error));
    SecretCollection* keyring =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    g_object_unref(service);
    if (error != nullptr) return fail(take_error(error));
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
