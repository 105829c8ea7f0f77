// A vessel's row of ais_targets as the upsert merges it: the latest known value of each
// column an update may leave as it was.
#pragma once

#include <optional>
#include <string>

namespace pelora {

struct TargetRow {
  std::optional<std::string> name;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<double> cog;
  std::optional<double> sog;
  std::optional<double> heading;
  std::optional<std::string> nav_status;
  std::string ship_class;
  bool is_own = false;
  std::optional<std::string> source_device_id;
  std::optional<std::string> position_at;
};

}  // namespace pelora
