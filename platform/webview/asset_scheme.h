// Serves the embedded page to the web view under the application's own scheme.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/webview/asset_catalog.h"

namespace pelora::platform {

// Registers the scheme on `context` as secure and CORS-enabled (a secure context for
// the page's storage and crypto; fetches to the backend carry a proper origin).
// `page` must outlive the context. Every answer carries `policy` as its
// Content-Security-Policy (none when empty), scripts and workers included.
void register_app_scheme(WebKitWebContext* context, const AssetCatalog& page, std::string policy);

}  // namespace pelora::platform
