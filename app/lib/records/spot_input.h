// The `input` argument of spots_create and spots_update. Every member may be left out;
// the spot book decides which ones a command needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

struct SpotInput {
  std::optional<std::string> name;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<std::string> note;
  std::optional<std::vector<std::string>> species;
  std::optional<double> depth_m;
  std::optional<std::uint8_t> rating;
  std::optional<std::string> source;  // "manual", "ai" or "own_vessel"
};

Result<SpotInput> read_spot_input(const Json& value);

}  // namespace pelora
