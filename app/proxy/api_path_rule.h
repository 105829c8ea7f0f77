// Which backend requests the page may send as the signed-in user: five methods, and
// paths under the page's own API prefixes. The sign-in and token endpoints and every
// administrator route stay out of reach, and so does anything a server could read as
// another path once it decodes, folds, trims, merges or resolves it (encoded slashes and
// unreserved characters such as "%61", any escape in the route but those its ids need,
// inner empty and dot segments, ";" parameters, "auth.", " auth", "+auth", "admın" or
// "admin-x" that a server may route as "auth" or "admin", text that is no UTF-8, a second leading
// slash that would name a host). The page never sends any of these.
#pragma once

#include <optional>
#include <string_view>

#include "app/http/http_client.h"

namespace pelora {

inline constexpr std::string_view kUnsupportedMethod = "Unsupported method";
inline constexpr std::string_view kApiPathNotAvailable = "This Pelora API path is not available to the app";

// GET, POST, PUT, PATCH or DELETE in any letter case, white space around it allowed.
std::optional<HttpMethod> parse_api_method(std::string_view text);

// The path rule, on a path already trimmed of white space. The query string counts for
// the character checks; only the route before "?" is matched against the prefixes.
bool is_allowed_api_path(std::string_view path);

// The path to send for the one the page gave: trimmed of white space, when the path rule
// admits it. None when it refuses it, and at once for a path over `kMaxAddressBytes`
// (address_limit.h), before any of it is read.
std::optional<std::string_view> admitted_api_path(std::string_view given);

}  // namespace pelora
