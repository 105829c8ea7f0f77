// The backend services the assistant calls besides the gateway's stream: where each
// lives, and the envelope of their answers: a 2xx answer whose only member is `result`
// stands for that member.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/json_text.h"

namespace pelora::backend_service {

// The AI gateway's streamed answer (the round) and whether AI is set up.
inline constexpr std::string_view kAiResponses = "/api/v1/ai/responses";
inline constexpr std::string_view kAiStatus = "/api/v1/ai/status?model=assistant";
// Fishing data: closures (status, bbox, date) and a species summary at a point (lat,
// lon, language, includeEnvironment, time, speciesIds, maxNearbyKm).
inline constexpr std::string_view kClosures = "/api/pelora/closures";
inline constexpr std::string_view kPointSummary = "/api/pelora/species/point-summary";
// The sea conditions of a zone outline over five layers (POST).
inline constexpr std::string_view kZoneSummary = "/api/mobile-marine/fishing-zones/summary";

// "/api/ocean/<layer>/stats". The id goes into the path as it is, so only letters,
// digits, "-", "_" and "." (not a lone dot or two) are accepted; anything else is none.
std::optional<std::string> layer_stats_path(std::string_view layer_id);

// "/api/v1/fishing-zones/<id>" for a zone id the account rules accept, else none.
std::optional<std::string> saved_zone_path(std::string_view zone_id);

}  // namespace pelora::backend_service

namespace pelora {

// The body standing for a 2xx answer: the `result` member when it is the only one.
Json unwrap_result(Json body);

}  // namespace pelora
