// What a caller asks the spot book to store: the page's form or the assistant's tool
// arguments. Every field may be left out; create and update decide which they need.
// An update keeps what is left out; emptying the note, the depth or the rating takes an
// explicit clear, so a caller that omits a field (the assistant's tools) never loses it.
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
  // Asked for by the page's form, which sends null for a field the user emptied. A value
  // given beside a clear wins; a new spot starts without these fields anyway.
  bool clear_note = false;
  bool clear_depth_m = false;
  bool clear_rating = false;
};

}  // namespace pelora
