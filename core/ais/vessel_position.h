// One vessel's latest position as the AIS commands, the own-vessel command and the
// assistant's tools hand it out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pelora {

struct VesselPosition {
  std::uint32_t mmsi = 0;
  std::optional<std::string> name;
  bool is_own = false;
  std::string ship_class;
  double lat = 0;
  double lon = 0;
  std::optional<double> cog;
  std::optional<double> sog;
  std::optional<double> heading;
  std::optional<std::string> nav_status;
  std::string position_at;  // as stored: the one time-stamp form of the application
};

}  // namespace pelora
