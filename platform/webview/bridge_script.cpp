/*
 * Copies the shim source and fills in its two placeholders, each at its first occurrence; a
 * placeholder that is not found leaves the text unchanged.
 */
#include "platform/webview/bridge_script.h"

#include "core/base/json_text.h"
#include "platform/webview/bridge_shim_source.h"

namespace pelora::platform {
namespace {

void replace_once(std::string& text, std::string_view placeholder, const std::string& value) {
  if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string bridge_script(std::string_view invoke_key, std::string_view os_name) {
  std::string script(kBridgeShimSource);
  // JSON encoding adds the quotes and escapes that make the value a string literal.
  replace_once(script, "__PELORA_KEY__", to_json_text(Json(std::string(invoke_key))));
  replace_once(script, "__PELORA_OS__", to_json_text(Json(std::string(os_name))));
  return script;
}

}  // namespace pelora::platform
