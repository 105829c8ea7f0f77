// The application context: the fixed configuration the window and the page are built
// from. Made once at start-up, before the event loop runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/webview/asset_catalog.h"
#include "platform/webview/main_window.h"

namespace pelora {

inline constexpr std::string_view kProductName = "Solvane Pelora";

struct AppContext {
  platform::WindowDefinition window;
  const platform::AssetCatalog* page = nullptr;  // the page embedded in this executable
  std::string entry_uri;                         // what the window loads ("index.html")
};

AppContext generate_context();

}  // namespace pelora
