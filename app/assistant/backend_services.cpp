/*
 * Builds request paths out of ids and unwraps answer envelopes; an id that fails its check yields
 * no path at all.
 */
#include "app/assistant/backend_services.h"

#include "app/account/account_errors.h"

namespace pelora::backend_service {

std::optional<std::string> layer_stats_path(std::string_view layer_id) {
  // Both dot names pass the character test below, yet in a path they are relative steps that would
  // lead to another address.
  if (layer_id.empty() || layer_id == "." || layer_id == "..") return std::nullopt;
  for (const char c : layer_id) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!allowed) return std::nullopt;
  }
  return "/api/ocean/" + std::string(layer_id) + "/stats";
}

std::optional<std::string> saved_zone_path(std::string_view zone_id) {
  if (!is_valid_zone_id(zone_id)) return std::nullopt;
  return "/api/v1/fishing-zones/" + std::string(zone_id);
}

}  // namespace pelora::backend_service

namespace pelora {

Json unwrap_result(Json body) {
  if (body.is_object() && body.size() == 1) {
    // {"result": 5} becomes 5, while {"result": 5, "note": 1} comes back whole.
    if (const auto result = body.find("result"); result != body.end()) return std::move(*result);
  }
  return body;
}

}  // namespace pelora
