/*
 * Answers the page's question about the weather service's address from the environment, with null
 * standing for no override.
 */
#include "app/map/weather_service.h"

#include <cstdlib>
#include <string_view>

#include "app/account/backend_base.h"
#include "core/base/json_text.h"

namespace pelora {

std::optional<std::string> weather_api_override() {
  const char* value = std::getenv("PELORA_WEATHER_API_URL");
  if (value == nullptr) return std::nullopt;
  std::string url = backend_base_from(std::string_view(value), "");
  // The fallback given above is empty, so a refused value comes back empty and counts as no
  // override.
  if (url.empty()) return std::nullopt;
  return url;
}

Answer weather_service_config(AppState& /*state*/, const CommandArgs& /*args*/) {
  OrderedJson config;
  const auto url = weather_api_override();
  config["apiUrl"] = url ? OrderedJson(*url) : OrderedJson(nullptr);
  return Answer::value(config);
}

}  // namespace pelora
