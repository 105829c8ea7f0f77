// What the page learns about the session: whether someone is signed in, as whom (six
// members of the user, never a token), and a note when something needs attention.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/account/auth_state.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"

namespace pelora {

struct SessionStatus {
  bool signed_in = false;
  std::string backend_url;
  OrderedJson user;  // the reduced user object, or null
  bool must_change_password = false;
  std::optional<std::string> message;
  std::vector<std::string> signed_out_devices;
  // Nobody is signed in only because the stored sign-in could not be read (a keyring
  // left locked, a Secret Service that did not answer): a later query reads it again.
  bool stored_sign_in_unread = false;
};

using StatusHandler = std::function<void(SessionStatus)>;

// Runs the token step first (restoring and refreshing as needed), then hands `then` the
// status; `then` runs as with_access_token's handler does (session.h).
void with_session_status(AuthState& auth, UiLanguage language, StatusHandler then);

// Makes the tokens of a successful sign-in the session and keeps the refresh token
// for the next run, once no other session operation is in flight; the status handed to
// `then` lists the devices the backend signed out.
void install_session(AuthState& auth, SessionTokens tokens, const Json& answer, UiLanguage language,
                     StatusHandler then);

// id, username, email, fullname, role, language (keys ascending); missing ones null.
OrderedJson reduced_user(const Json& user);

OrderedJson session_status_json(const SessionStatus& status);

}  // namespace pelora
