// The `form` argument of pelora_register: the page's registration form.
#pragma once

#include <optional>
#include <string>

#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

struct SignupForm {
  std::string email;
  std::string password;  // never logged, never stored
  std::optional<std::string> fullname;
  std::string country;
  std::optional<std::string> account_language;
  std::string terms_version;
};

Result<SignupForm> read_signup_form(const Json& value);

}  // namespace pelora
