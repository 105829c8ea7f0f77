// The figures of the AIS status: how much history the store holds and where.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/result.h"
#include "core/store/ais_store.h"
#include "core/store/own_mmsi.h"

namespace pelora {

struct AisStoreStats {
  std::string db_path;
  std::optional<std::string> oldest_sample_at;
  std::optional<std::string> newest_sample_at;
  OwnMmsi own_mmsi;
  std::uint32_t vessel_count = 0;  // counts beyond 32 bits are reported as 4294967295
  std::uint32_t sample_count = 0;
};

Result<AisStoreStats> ais_store_stats(const AisStore& store);

}  // namespace pelora
