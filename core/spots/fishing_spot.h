// One saved fishing spot as read from fishing.sqlite3.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelora {

struct FishingSpot {
  std::int64_t id = 0;
  std::string name;
  double lat = 0;
  double lon = 0;
  std::optional<std::string> note;
  std::vector<std::string> species;
  std::optional<double> depth_m;
  std::optional<std::uint8_t> rating;
  std::string source;
  std::string created_at;
  std::string updated_at;
};

}  // namespace pelora
