// The own-MMSI setting as the store holds it, read under the store's lock: what the tests
// check after a command, a write or a failure. The application reads it inside the holds
// of the store that need it (read_own_mmsi).
#pragma once

#include "core/base/result.h"
#include "core/store/ais_store.h"
#include "core/store/own_mmsi.h"

namespace pelora::testing {

inline Result<OwnMmsi> stored_own_mmsi(const AisStore& store) {
  auto session = lock_ais_session(store);
  if (!session) return fail(std::move(session).error());
  return read_own_mmsi(*session);
}

}  // namespace pelora::testing
