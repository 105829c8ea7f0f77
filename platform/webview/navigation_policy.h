// Where the web view may go, and which refused links go to the user's browser instead.
// The page stays on the application's origin for good: a foreign page in this view
// would run next to the bridge's window. Links the user clicks to https pages (map
// attributions, the maker's help pages) are offered to the browser; the app decides
// there which addresses it opens.
#pragma once

#include <string_view>

#include "platform/webview/app_origin.h"

namespace pelora::platform {

// The page's own origin, and the blank pages a new view or frame starts with.
constexpr bool navigation_allowed(std::string_view uri) {
  return is_app_uri(uri) || uri == "about:blank" || uri == "about:srcdoc";
}

constexpr bool starts_with_https(std::string_view uri) {
  constexpr std::string_view scheme = "https://";
  if (uri.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    char c = uri[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

// A refused navigation goes to the browser only when the user clicked a link (never a
// script's own move) and the link is an https address.
constexpr bool hand_to_browser(std::string_view uri, bool link_clicked) {
  return link_clicked && !navigation_allowed(uri) && starts_with_https(uri);
}

}  // namespace pelora::platform
