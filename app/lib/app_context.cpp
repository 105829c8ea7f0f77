/*
 * Fills in the main window's sizes and title, points to the embedded page without copying it, and
 * builds the entry address from the page origin plus "/index.html".
 */
#include "app/lib/app_context.h"

#include <string>

#include "platform/webview/app_origin.h"

namespace pelora {

AppContext generate_context() {
  AppContext context;
  context.window = platform::WindowDefinition{
      .label = "main",
      .title = std::string(kProductName),
      .width = 1440,
      .height = 900,
      .min_width = 1100,
      .min_height = 720,
  };
  context.page = &platform::embedded_page();
  context.entry_uri = std::string(platform::kPageOrigin) + "/index.html";
  return context;
}

}  // namespace pelora
