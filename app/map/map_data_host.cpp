/*
 * Tells the page, in one answer, which base address to read map data from and whether the
 * automatic download may run, both worked out from the environment when asked.
 */
#include "app/map/map_data_host.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/account/backend_base.h"
#include "core/base/json_text.h"

namespace pelora {

std::string_view built_in_map_data_base() { return PELORA_MAPDATA_DEFAULT_URL; }

std::string map_data_base_url() {
  const char* value = std::getenv("PELORA_MAPDATA_URL");
  return backend_base_from(value == nullptr ? std::nullopt : std::optional<std::string_view>(value),
                           built_in_map_data_base());
}

bool offline_auto_allowed() {
  const char* value = std::getenv("PELORA_OFFLINE_AUTO");
  // Only the exact text "off" holds it back: unset, empty, "OFF" or "0" all leave it allowed.
  return value == nullptr || std::string_view(value) != "off";
}

Answer map_data_config(AppState& /*state*/, const CommandArgs& /*args*/) {
  OrderedJson config;
  config["baseUrl"] = map_data_base_url();
  config["offlineAuto"] = offline_auto_allowed();
  return Answer::value(config);
}

}  // namespace pelora
