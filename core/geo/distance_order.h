// Lists ordered by distance from a reference point, as the assistant reports nearby
// vessels and saved spots: nearest first, and entries at equal distance keep the order
// the list had (the newest target first, the spot book's own order). Distances compare
// under IEEE 754 totalOrder, so the order stays total even with -0 and NaN.
#pragma once

#include <algorithm>
#include <compare>
#include <utility>
#include <vector>

namespace pelora {

template <typename T>
void order_by_distance(std::vector<std::pair<double, T>>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return std::strong_order(a.first, b.first) < 0; });
}

}  // namespace pelora
