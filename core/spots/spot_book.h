// The book of fishing spots in fishing.sqlite3: what the page's spot commands and the
// assistant's spot tools read and change. Every operation holds the store's lock from
// its first statement to its last ("Fishing spot database lock poisoned"); input is
// checked before the lock is taken and a failed check writes nothing. Other failures
// are SQLite's own text.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/timestamp.h"
#include "core/db/sqlite.h"
#include "core/spots/fishing_spot.h"
#include "core/spots/spot_input.h"
#include "core/spots/spot_store.h"

namespace pelora {

inline constexpr std::int64_t kSpotBookLimit = 2000;

// Every spot ordered by updated_at, then id, both descending.
Result<std::vector<FishingSpot>> list_spots(const SpotStore& store);

// One spot, for an operation that already holds the lock.
Result<std::optional<FishingSpot>> get_spot(db::Connection& db, std::int64_t id);

// Needs a name and both coordinates; stores the spot with created_at = updated_at and
// returns it as read back. The 2001st spot fails with the limit text.
Result<FishingSpot> create_spot(const SpotStore& store, const SpotInput& input, const Clock& now = system_now);

// Replaces the fields the input gives, keeps the others; a blank note or an empty
// species list clears them, as do the input's clears for the note, depth and rating;
// the source never changes. A lone lat or lon is checked together with the stored other one. Returns
// the merged spot. "Không có ngư trường #<id>" for an unknown id.
Result<FishingSpot> update_spot(const SpotStore& store, std::int64_t id, const SpotInput& input,
                                const Clock& now = system_now);

// False when no spot had the id.
Result<bool> delete_spot(const SpotStore& store, std::int64_t id);

}  // namespace pelora
