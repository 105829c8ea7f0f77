// The administrator sign-in on the maker's general API, the one road to it (the
// general proxy refuses that path). The server's answer goes back to the page as it
// is; nothing is kept here and the account session is not touched.
#pragma once

#include "app/http/http_client.h"
#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/base/json_text.h"
#include "core/base/result.h"
#include "core/command/command.h"

namespace pelora {

inline constexpr std::string_view kAdminLoginPath = "/api/v2/auth/admin/login";

// Sends the sign-in on `client` to `origin`; the answer, or the failure text.
Result<Json> admin_sign_in(const HttpClient& client, std::string_view origin, std::string_view user,
                           std::string_view password);

Answer desktop_login(AppState& state, const CommandArgs& args);

}  // namespace pelora
