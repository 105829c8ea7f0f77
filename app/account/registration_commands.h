// The commands of the registration screens, used before anybody is signed in: the
// public catalogue, registering, and asking for a new e-mailed code. None sends a
// token or touches the session; registering and resending fail with an AccountError.
#pragma once

#include <cstdint>

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "app/lib/records/signup_form.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"
#include "core/command/command.h"

namespace pelora {

Answer pelora_public_catalog(AppState& state, const CommandArgs& args);
Answer pelora_register(AppState& state, const CommandArgs& args);
Answer pelora_register_resend(AppState& state, const CommandArgs& args);

struct SignupCodeInfo {
  std::uint64_t expires_in_seconds = 900;
  std::uint64_t resend_after_seconds = 60;
};

// `result` of the answer (or the answer itself); positive whole numbers only.
SignupCodeInfo read_signup_code_answer(const Json& answer);

// The body sent to /api/v1/auth/register (keys ascending).
Json registration_body(const SignupForm& form);

}  // namespace pelora
