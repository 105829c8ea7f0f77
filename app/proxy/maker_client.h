// The client of the general proxy and the administrator sign-in: separate from the
// account client, https only, one fixed User-Agent, 25 s for a whole request and answers
// of at most 12 MiB. The deployment's maker domain and general API origin are build
// settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/http/http_client.h"
#include "core/base/result.h"

namespace pelora {

inline constexpr std::string_view kMakerUserAgent =
    "Mozilla/5.0 solvane-weather-native/0.1.0 Electron/41.1.1 Safari/537.36";
inline constexpr std::size_t kMakerMaxAnswerBytes = 12'582'912;

// The https origin of the maker's general API (a host of the maker's domain).
std::string_view general_api_origin();

HttpClientConfig maker_client_config();

// Test seam, for test programs only (no command reaches it): every host of the maker's
// domain is reached at 127.0.0.1:`port`, and `ca_file` is trusted besides the system's
// authorities. Takes effect only before the client's first use; false afterwards.
bool route_maker_hosts_to_loopback(std::uint16_t port, std::string ca_file);

// The shared client; a build failure (not expected) is the error of every request.
Result<const HttpClient*> maker_http_client();

}  // namespace pelora
