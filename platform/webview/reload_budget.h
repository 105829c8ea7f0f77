// How often the window reloads its page after the page's process ended under it (a
// crash, or the system's memory limit). One reload brings the chart back; a fault that
// repeats at once must not turn the window into a loop of reloads, so only a few are
// allowed within a minute and the blank window stays after that.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace pelora::platform {

class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::size_t kReloads = 3;
  static constexpr std::chrono::seconds kWindow{60};

  // Whether a reload may happen at `now`; an allowed one is counted.
  bool allow(Clock::time_point now) {
    while (!recent_.empty() && now - recent_.front() >= kWindow) recent_.pop_front();
    if (recent_.size() >= kReloads) return false;
    recent_.push_back(now);
    return true;
  }

 private:
  std::deque<Clock::time_point> recent_;
};

}  // namespace pelora::platform
