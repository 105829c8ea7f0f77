// One secret in the operating system's credential store, named by a service and a
// user. On Linux that is the Secret Service (GNOME Keyring, KWallet) through libsecret.
//
// Every call may block: on D-Bus, or on an unlock prompt for a locked keyring. Callers
// run them on worker threads, never on the main (GTK) thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace pelora {

class CredentialEntry {
 public:
  virtual ~CredentialEntry() = default;
  // The stored secret; none when there is no entry; a failure when the store could not
  // be read (no Secret Service, a keyring that stayed locked), which says nothing about
  // whether a secret is stored.
  virtual Result<std::optional<std::string>> read() = 0;
  virtual Status write(std::string_view secret) = 0;
  // Removing an entry that does not exist succeeds.
  virtual Status erase() = 0;
};

// The Secret Service entry with attributes service, user and origin (the server the
// secret belongs to): the same service and user for two origins are two secrets.
// Building it does not touch D-Bus; failures (no session bus, no keyring) surface on
// each call.
std::shared_ptr<CredentialEntry> open_secret_service_entry(std::string service, std::string user, std::string origin);

}  // namespace pelora
