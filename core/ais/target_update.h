// One piece of vessel information on its way into the AIS store. Built by the AIS
// mapping, the link workers' own-vessel GPS merge, the text import and the demo generator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/timestamp.h"

namespace pelora {

struct TargetUpdate {
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<double> cog;
  std::optional<double> sog;
  std::optional<double> heading;
  std::string ship_class = "unknown";  // "class_a", "class_b" or "unknown"
  std::optional<std::string> name;
  std::optional<std::string> nav_status;
  std::optional<std::string> source_device_id;  // link key such as "udp:10110", "demo", or none
  SystemTime seen_at{};
  std::uint32_t mmsi = 0;
  bool is_own = false;
};

}  // namespace pelora
