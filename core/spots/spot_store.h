// fishing.sqlite3: the user's book of fishing spots.
#pragma once

#include <filesystem>

#include "core/db/store_file.h"

namespace pelora {

inline constexpr const char* kSpotLockPoisoned = "Fishing spot database lock poisoned";

struct SpotStore {
  db::SharedConnection db;
};

Result<SpotStore> open_spot_store(const std::filesystem::path& file);

// The locked connection, or "Fishing spot database lock poisoned".
inline Result<Locked<db::Connection>> lock_spot_store(const SpotStore& store) { return store.db->lock(); }

}  // namespace pelora
