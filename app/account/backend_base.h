// The base address every backend path is appended to: the built-in origin, or the
// override in PELORA_BACKEND_URL when it passes the rules below. Whoever sets that
// variable receives the user's passwords and tokens; plain http is therefore allowed
// only to this computer itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelora {

// The built-in backend origin (a build setting), without a trailing slash.
std::string_view built_in_backend_base();

// The rules on one override value; none or a refused value gives `built_in`.
std::string backend_base_from(std::optional<std::string_view> override_value, std::string_view built_in);

// Reads PELORA_BACKEND_URL anew at every call; nothing is cached.
std::string backend_base_url();

// The scheme and authority of a base address, letters in lower case: what a stored
// sign-in is bound to ("http://127.0.0.1:8080" of "http://127.0.0.1:8080/v2").
std::string backend_origin(std::string_view base);

}  // namespace pelora
