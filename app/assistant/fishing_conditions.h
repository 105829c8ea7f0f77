// get_fishing_conditions: the backend's species summary at one point (the model's point
// or the own vessel's position), reduced to what the model needs: per-species habitat
// suitability and verdicts, active closures and sea conditions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/assistant/tool_calls.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"

namespace pelora {

// More ids than this in one call are not looked up: every id of the zone tool is a
// request of its own, all sent at once.
inline constexpr std::size_t kMaxSpeciesIds = 16;

// Lists of a point summary that go back to the model are bounded.
inline constexpr std::size_t kMaxSummarySpecies = 30;
inline constexpr std::size_t kMaxSummaryClosures = 30;
inline constexpr std::size_t kMaxEnvironmentItems = 30;

// 1 to 59 bytes of ASCII letters, digits and "_": safe inside a request path.
bool is_species_id(std::string_view id);

struct SpeciesIds {
  std::vector<std::string> ids;  // at most kMaxSpeciesIds
  std::size_t left_out = 0;      // valid ids after the first kMaxSpeciesIds
};

// The valid texts of the `species_ids` array in order, runs of one id collapsed to one;
// empty when the member is missing, not an array or holds nothing valid.
SpeciesIds species_ids_arg(const Json& arguments);

// "N more species ids not looked up …" for the model, when ids were left out.
std::optional<std::string> species_left_out_note(const SpeciesIds& species);

// The reduced record of a point summary: point, requested_date, headline,
// recommended_species_ids, closure_warning, active_closures, species, environment,
// note; and `left_out` when a list was cut.
Json compact_point_summary(const Json& answer, double lat, double lon, const std::optional<std::string>& date,
                           UiLanguage language);

// "vi", "en" or "th": the suffix of the backend's localized members (Chinese reads the
// English ones).
std::string_view member_language(UiLanguage language);

ToolResult run_fishing_conditions_tool(const ToolCallContext& context, const Json& arguments);

}  // namespace pelora
