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

// Whether a read or a write may ask the user to unlock the keyring that holds the secret.
// The unlock prompt covers the whole screen (GNOME) or grabs the keyboard, so what runs
// again and again by itself asks at most once.
enum class UnlockPrompt { may_ask, never };

class CredentialEntry {
 public:
  virtual ~CredentialEntry() = default;
  // The stored secret; none when there is no entry, or where nothing keeps secrets at
  // all (no session bus, nothing on it that owns or can start the Secret Service, as the
  // bus itself says); a failure when the store could not be read (the entry behind a
  // keyring that stayed locked, also one locked since its daemon started; a Secret
  // Service that did not answer or could not start), which says nothing about whether a
  // secret is stored.
  virtual Result<std::optional<std::string>> read(UnlockPrompt prompt) = 0;
  // Storing into a locked keyring asks to unlock it, as a read does: `never` fails then.
  virtual Status write(std::string_view secret, UnlockPrompt prompt) = 0;
  // Removing an entry that does not exist succeeds; one behind a keyring that stays
  // locked is kept, and that fails. Removing asks nobody to unlock anything.
  virtual Status erase() = 0;
};

// The Secret Service entry with attributes service, user and origin (the server the
// secret belongs to): the same service and user for two origins are two secrets. It is
// found by these three alone, whatever state its keyring is in.
// Building it does not touch D-Bus; failures (no session bus, no keyring) surface on
// each call.
std::shared_ptr<CredentialEntry> open_secret_service_entry(std::string service, std::string user, std::string origin);

}  // namespace pelora
