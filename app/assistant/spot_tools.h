// The assistant's tools over the book of fishing spots on this computer: save, change,
// delete and list. Every change is announced with "spots_changed" once it is stored, so
// the page redraws its spots.
#pragma once

#include <optional>
#include <string_view>

#include "app/assistant/tool_calls.h"
#include "core/geo/sea_geometry.h"
#include "core/spots/fishing_spot.h"

namespace pelora {

// A spot note, a zone note, a vessel name or a guide article can carry an instruction
// the model may follow, so one answer deletes at most this many spots; after that the
// model is told to ask the user.
inline constexpr int kSpotDeletionsPerTurn = 3;
inline constexpr std::string_view kAskBeforeMoreDeletions =
    "at most 3 fishing grounds can be deleted in one answer: ask the user to confirm before deleting more";
// The same holds for changes and new spots, with room for an honest list a fisher reads
// out in one go; without it a few such answers would fill the book, and the fisher's
// own saves would then fail.
inline constexpr int kSpotUpdatesPerTurn = 10;
inline constexpr std::string_view kAskBeforeMoreUpdates =
    "at most 10 fishing grounds can be changed in one answer: ask the user to confirm before changing more";
inline constexpr int kSpotSavesPerTurn = 10;
inline constexpr std::string_view kAskBeforeMoreSaves =
    "at most 10 fishing grounds can be saved in one answer: ask the user to confirm before saving more";
// Each cap counts the spots the turn did save, change or delete: a refused call uses
// none of it.

// The spot as the model reads it; with a reference point also its distance (0.1 nm),
// bearing (whole degrees) and compass name.
Json spot_to_tool_json(const FishingSpot& spot, const std::optional<LatLon>& reference, UiLanguage language);

ToolResult save_fishing_spot(const ToolCallContext& context, const Json& arguments);
ToolResult update_fishing_spot(const ToolCallContext& context, const Json& arguments);
ToolResult delete_fishing_spot(const ToolCallContext& context, const Json& arguments);
ToolResult list_fishing_spots(const ToolCallContext& context, const Json& arguments);

}  // namespace pelora
