// The growing delay between a link's attempts: 1, 2, 5, 10, 30, 30 … seconds with the
// standard list, back to the first after an attempt that brought data.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <limits>
#include <vector>

namespace pelora {

class BackoffSequence {
 public:
  explicit BackoffSequence(std::vector<std::chrono::milliseconds> entries) : entries_(std::move(entries)) {
    if (entries_.empty()) entries_.push_back(std::chrono::seconds(1));
  }

  std::chrono::milliseconds next() {
    const auto delay = entries_[std::min(position_, entries_.size() - 1)];
    if (position_ != std::numeric_limits<std::size_t>::max()) ++position_;
    return delay;
  }
  void reset() { position_ = 0; }

 private:
  std::vector<std::chrono::milliseconds> entries_;
  std::size_t position_ = 0;
};

}  // namespace pelora
