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

class SecretServiceEntry final : public CredentialEntry {
 public:
  SecretServiceEntry(std::string service, std::string user, std::string origin)
      : service_(std::move(service)), user_(std::move(user)), origin_(std::move(origin)) {}

  Result<std::optional<std::string>> read() override {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(pelora_schema(), nullptr, &error, "service", service_.c_str(), "user",
                                                user_.c_str(), "origin", origin_.c_str(), nullptr);
    if (error != nullptr) return fail(take_error(error));
    if (secret == nullptr) {
      // libsecret answers a keyring left locked (its unlock prompt dismissed, or none
      // could be shown) as it answers no entry: no secret and no error.
      auto kept = entry_exists();
      if (!kept) return fail(kept.error());
      if (*kept) return fail("the keyring that holds the secret stayed locked");
      return std::optional<std::string>{};
    }
    std::optional<std::string> text(secret);
    secret_password_free(secret);  // wipes the copy libsecret handed out
    return text;
  }

  Status write(std::string_view secret) override {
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
    secret_password_clear_sync(pelora_schema(), nullptr, &error, "service", service_.c_str(), "user", user_.c_str(),
                               "origin", origin_.c_str(), nullptr);
    if (error != nullptr) return fail(take_error(error));
    return {};
  }

 private:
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
