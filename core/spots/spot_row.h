// Reading fishing_spots rows: every read selects the same columns in the same order.
#pragma once

#include "core/base/result.h"
#include "core/db/sqlite.h"
#include "core/spots/fishing_spot.h"

namespace pelora {

inline constexpr const char* kSpotColumns =
    "id, name, lat, lon, note, species, depth_m, rating, source, created_at, updated_at";

// Maps the current row (selected with kSpotColumns) to a spot. Stored integers read as
// floats where a float is kept; a rating outside 0..255 reads as none and a species
// column that is not a JSON list of texts as the empty list. Any other column of an
// unexpected type fails with the column's type, index and name.
Result<FishingSpot> read_spot_row(const db::Statement& row);

}  // namespace pelora
