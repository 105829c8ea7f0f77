// Query keys and values as HTML forms send them (application/x-www-form-urlencoded).
#pragma once

#include <string>
#include <string_view>

namespace pelora {

// Byte by byte: ASCII letters, digits and "*-._" stay, a blank becomes "+", every other
// byte "%XX" in upper-case hex ("a b&c" → "a+b%26c", "ư" → "%C6%B0").
std::string form_urlencode(std::string_view text);

}  // namespace pelora
