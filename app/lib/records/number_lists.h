// The number-list readers of the links configuration argument and the track request:
// `udpPorts`/`tcpPorts` (u16), `serialBauds` and load_tracks' `mmsi` (u32).
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

Result<std::vector<std::uint16_t>> u16_list_from_value(const Json& value);
Result<std::vector<std::uint32_t>> u32_list_from_value(const Json& value);

}  // namespace pelora
