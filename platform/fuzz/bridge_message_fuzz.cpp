// Whatever a page posts, the bridge either refuses it or accepts exactly the key it was
// given, and an accepted request always has an object of arguments. Whatever path the
// web view asks for, the asset key stays one absolute lookup key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/webview/asset_catalog.h"
#include "platform/webview/bridge_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kKey = "rXk9v.-:+=^!/*?&<>()";
  auto request =
      pelora::platform::accept_bridge_message(text, "pelora://localhost/", kKey, pelora::platform::kAppOrigin);
  if (request) {
    const auto message = pelora::Json::parse(text, nullptr, false);
    if (message.value("key", std::string()) != kKey || !request->args.is_object()) std::abort();
  }
  const std::string key = pelora::platform::asset_key(text);
  if (key.empty() || key.front() != '/') std::abort();
  return 0;
}
