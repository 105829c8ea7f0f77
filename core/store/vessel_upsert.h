// Every piece of vessel information enters the store here: from the link workers, the
// text import and the demo generator. One row per MMSI holds the latest known value of
// each field; positions also grow the vessel's track (track_sampling.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/ais/target_update.h"
#include "core/base/result.h"
#include "core/store/ais_store.h"
#include "core/store/own_mmsi.h"

namespace pelora {

// Both coordinates present, finite and on the globe. 0, 0 counts: the store cannot tell
// a real fix there from a receiver's placeholder.
bool has_valid_position(const TargetUpdate& update);

// Merges the update into the vessel's row and samples its position, in one transaction
// under the store's lock: on any failure nothing of the update is stored. True when a
// track sample was written.
Result<bool> upsert_target(const AisStore& store, TargetUpdate update);

// The merge and sampling alone, inside a transaction of the caller's on a session it
// holds; `own_setting` is the own-MMSI setting as read under that same hold.
Result<bool> write_target_update(AisSession& session, TargetUpdate update, OwnMmsi own_setting);

// Writes up to `at_most` of the rows the store could not take before (unsaved_fixes.h),
// each in a savepoint of the caller's transaction: a row that fails still waits, and the
// first failure ends the round. Their track samples are not made up afterwards.
void store_unsaved_rows(AisSession& session, std::size_t at_most);

}  // namespace pelora
