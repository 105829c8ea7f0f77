// The addresses the general proxy may call: https on the maker's domain or one of its
// subdomains, never the administrator sign-in in any spelling a server may read as it.
// The address is parsed once, by libcurl, and the parsed handle is what the request is
// sent to, so the host checked here is the host contacted.
//
// Beyond the browser's reading of an address, this refuses what two URL parsers read
// differently or what a server might resolve into another path: a backslash anywhere,
// hosts with other than ASCII letters, digits, "-", "_" and dots (so no IP literal, no
// internationalized name, no empty label), any segment some server reads as "." or ".."
// (server_path.h), a control character in the path and a NUL in the query, escaped or
// not, and a path still changing after the rounds of decoding a reading follows. An
// address over `kMaxAddressBytes` (address_limit.h) is refused before any of it is read.
#pragma once

#include <string_view>

#include "app/http/curl_url.h"
#include "core/base/result.h"

namespace pelora {

inline constexpr std::string_view kNotMakerApi = "API không thuộc Solvane";
inline constexpr std::string_view kInvalidUrl = "URL không hợp lệ";
inline constexpr std::string_view kHttpsOnly = "Chỉ gọi HTTPS của Solvane";
inline constexpr std::string_view kAdminLoginRefused = "Đăng nhập không đi qua API chung của giao diện";

// True for `domain` itself and for any name ending in "." + `domain`.
bool is_maker_host(std::string_view host, std::string_view domain);

// The parsed address ready to send (host lower-cased, user name and password dropped,
// non-ASCII bytes of path and query percent-encoded), or the refusal text: `kNotMakerApi`
// for an address too long to be one of the maker's.
Result<CurlUrl> maker_address(std::string_view url, std::string_view domain);

}  // namespace pelora
