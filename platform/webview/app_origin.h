// The application's own origin. Local storage and IndexedDB are keyed by origin, so
// scheme and host are fixed for good: changing them loses every user's page data.
#pragma once

#include <string_view>

namespace pelora::platform {

inline constexpr std::string_view kAppScheme = "pelora";
inline constexpr std::string_view kAppOrigin = "pelora://localhost";

// Where the page comes from: the embedded page under the application's origin, or, in
// a development build (PELORA_DEV_SERVER), the page's development server on loopback.
// A release build never accepts the development origin: any local process could serve
// a page there.
// The bridge script's pattern of pages names no port (WebKit's user-script patterns have
// none); the native side checks the whole origin.
#ifdef PELORA_DEV_SERVER_ORIGIN
inline constexpr std::string_view kPageOrigin = PELORA_DEV_SERVER_ORIGIN;
inline constexpr std::string_view kPagePattern = PELORA_DEV_SERVER_PAGES;
#else
inline constexpr std::string_view kPageOrigin = kAppOrigin;
inline constexpr std::string_view kPagePattern = "pelora://localhost/*";
#endif

// True when `uri` is an address of `origin` (not merely a prefix match:
// "pelora://localhost.example/" is foreign).
constexpr bool is_origin_uri(std::string_view uri, std::string_view origin) {
  if (!uri.starts_with(origin)) return false;
  const std::string_view rest = uri.substr(origin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

// True when `uri` is a page of the application.
constexpr bool is_app_uri(std::string_view uri) { return is_origin_uri(uri, kPageOrigin); }

}  // namespace pelora::platform
