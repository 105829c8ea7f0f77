// The one reader of web addresses that the application hands to the user's browser.
//
// It follows the WHATWG URL rules that browsers use, for http and https only, so that the
// host it checks is the host the browser would visit; anything those rules would read in
// a surprising way is refused rather than interpreted:
// - leading and trailing C0 controls and spaces are stripped, tabs and line breaks
//   anywhere are removed, "\" counts as "/", slashes after the scheme may be any number;
// - scheme and host are lower-cased, the host is percent-decoded, a default port dropped,
//   an empty path becomes "/", and path, query and fragment are kept as given except for
//   the bytes WHATWG percent-encodes (controls, spaces, quotes, angle brackets, non-ASCII);
// - refused: other schemes, user names and passwords (even empty ones), IP literals
//   (IPv4 in any of its WHATWG spellings, and IPv6), hosts that are not plain ASCII letters,
//   digits and hyphens in dot-separated labels, IDNA ("xn--") labels, empty labels and a
//   trailing dot (it makes a different host name from the allow-list entries), ports
//   that are not a number up to 65535, and text that is not UTF-8.
// What the browser is given is always href(), the normalized text, never the input.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace pelora {

struct WebAddress {
  std::string scheme;                 // "http" or "https"
  std::string host;                   // lower-case labels of [a-z0-9-], no trailing dot
  std::optional<std::uint16_t> port;  // none when absent or the scheme's default
  std::string path;                   // starts with "/"
  std::optional<std::string> query;   // without "?"; present but empty for a bare "?"
  std::optional<std::string> fragment;

  // The normalized serialization, e.g. "https://solvane.example/".
  std::string href() const;
};

// The address, or why it is refused (a diagnostic for tests, never shown to the user).
Result<WebAddress> parse_web_address(std::string_view text);

// An https address on `maker_domain` itself or any of its subdomains, with no user name or
// password; the input is trimmed of white space first. Port, path, query and fragment
// are not examined.
std::optional<WebAddress> allowed_maker_url(std::string_view text, std::string_view maker_domain);

// An https address whose host is exactly one of `hosts`, without an explicit port other
// than 443 and without a user name or password. The input is not trimmed beyond what the
// parser strips.
std::optional<WebAddress> allowed_regulation_url(std::string_view text, std::span<const std::string_view> hosts);

}  // namespace pelora
