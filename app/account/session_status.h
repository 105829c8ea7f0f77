// What the page learns about the session: whether someone is signed in, as whom (six
// members of the user, never a token), and a note when something needs attention.
#pragma once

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
};

// Runs the token step first (restoring and refreshing as needed).
SessionStatus session_status(AuthState& auth, UiLanguage language);

// Makes the tokens of a successful sign-in the session and keeps the refresh token
// for the next run; the status lists the devices the backend signed out.
SessionStatus install_session(AuthState& auth, SessionTokens tokens, const Json& answer, UiLanguage language);

// id, username, email, fullname, role, language (keys ascending); missing ones null.
OrderedJson reduced_user(const Json& user);

OrderedJson session_status_json(const SessionStatus& status);

}  // namespace pelora
