// ais.sqlite3: vessels, track samples and the own-MMSI setting.
#pragma once

#include <filesystem>
#include <string>

#include "ais-core/db/store_file.h"

namespace pelora {

inline constexpr const char* kAisLockPoisoned = "AIS database lock poisoned";

// Cheap to copy: copies share the one connection.
struct AisStore {
  std::string path;  // the file's path as shown in the AIS status
  db::SharedConnection db;
};

Result<AisStore> open_ais_store(const std::filesystem::path& file);

// The locked connection, or "AIS database lock poisoned".
inline Result<Locked<db::Connection>> lock_ais_store(const AisStore& store) { return store.db->lock(); }

}  // namespace pelora
