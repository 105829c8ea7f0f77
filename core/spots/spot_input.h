// What a caller asks the spot book to store: the page's form or the assistant's tool
// arguments. Every field may be left out; create and update decide which they need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelora {

struct SpotInput {
  std::optional<std::string> name{};
  std::optional<double> lat{};
  std::optional<double> lon{};
  std::optional<std::string> note{};
  std::optional<std::vector<std::string>> species{};
  std::optional<double> depth_m{};
  std::optional<std::uint8_t> rating{};
  std::optional<std::string> source{};  // "manual", "ai" or "own_vessel"
};

}  // namespace pelora
