// A session as after a restart of a signed-in user: the stand-in issued the refresh
// token, the first token request renews it.
#pragma once

#include <memory>
#include <string>

#include "app/account/auth_state.h"
#include "app/tests/auth_fakes.h"
#include "app/tests/standin_fixture.h"

namespace pelora::testing {

inline std::unique_ptr<AuthState> signed_in_auth(const StandinServer& server, const char* user = "captain") {
  const std::string refresh =
      server.control(HttpMethod::post, "/__standin/account/issue-refresh-token", Json{{"user", user}})
          .at("/result/refreshToken"_json_pointer);
  return std::make_unique<AuthState>(std::make_shared<MemoryCredentialEntry>(refresh));
}

}  // namespace pelora::testing
