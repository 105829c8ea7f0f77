#include "app/map/basemap_style.h"

#include <cstdlib>
#include <string_view>

#include "app/account/backend_base.h"
#include "core/base/json_text.h"

namespace pelora {

std::string map_service_origin() {
  std::string_view origin = PELORA_MAP_SERVICE_ORIGIN;
  // The page drops trailing slashes the same way before it appends a path.
  while (origin.ends_with('/')) origin.remove_suffix(1);
  return std::string(origin);
}

std::string built_in_basemap_style_url() {
  const std::string_view setting = PELORA_BUILT_IN_BASEMAP_STYLE_URL;
  if (!setting.empty()) return std::string(setting);
  return map_service_origin() + "/styles/dark/style.json";
}

std::optional<std::string> basemap_style_override() {
  const char* value = std::getenv("PELORA_BASEMAP_STYLE_URL");
  if (value == nullptr) return std::nullopt;
  // The page's own address is not known here: a refused value falls back to nothing.
  std::string url = backend_base_from(std::string_view(value), "");
  if (url.empty()) return std::nullopt;
  return url;
}

Answer basemap_config(AppState& /*state*/, const CommandArgs& /*args*/) {
  OrderedJson config;
  const auto url = basemap_style_override();
  config["styleUrl"] = url ? OrderedJson(*url) : OrderedJson(nullptr);
  return Answer::value(config);
}

}  // namespace pelora
