// What the map, the assistant's tools and the own-vessel command read of the vessel
// history: the latest position (VesselPosition, core/ais/vessel_position.h) of the
// own vessel and of every live target. A reader's records never lack `lat` and `lon`;
// `position_at` is the stored time of the position, else of the vessel's last message.
//
// Where the store could not take a vessel's newest row (a full disk: unsaved_fixes.h),
// the readers give that row wherever it is newer than the stored one, so the chart and
// the assistant see where the vessels are, not where they were when the writes stopped.
//
// This interface is relied on outside the AIS subsystem; keep its names, members and
// meaning stable. Both readers take the AIS store's lock for one read and fail with the
// database's error text or "AIS database lock poisoned".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ais/vessel_position.h"
#include "core/base/result.h"
#include "core/store/ais_store.h"

namespace pelora {

// The own vessel's newest position: among the rows with a position whose MMSI is the
// own-MMSI setting or that carry the own flag, the setting's row first, then the newest.
// No age limit. None when no such row exists.
Result<std::optional<VesselPosition>> latest_own_vessel_position(const AisStore& store);

// Every target with a position whose position time (else last-message time) is not
// earlier than `cutoff` (RFC 3339, any offset), newest first, at most `limit`. The own
// vessel is not left out. A cutoff that is not RFC 3339 fails with "invalid time …".
Result<std::vector<VesselPosition>> list_live_targets(const AisStore& store, std::string_view cutoff,
                                                      std::uint32_t limit);

// The number of records list_live_targets would give, counted in the database.
Result<std::uint32_t> count_live_targets(const AisStore& store, std::string_view cutoff, std::uint32_t limit);

}  // namespace pelora
