/*
 * Moves one link between its states, changing the related fields together under the link's lock so
 * that a reader never sees half a change. `connected_since` also marks a live connection, and
 * clearing it is what dates the loss in `last_state_change`. Retry deadlines and state changes use
 * the steady clock, so setting the wall clock does not disturb them.
 */
#include "core/links/link_shared.h"

#include <algorithm>
#include <thread>

namespace pelora {
namespace {

constexpr auto kRetrySlice = std::chrono::milliseconds(100);

SteadyTime steady_now() { return std::chrono::steady_clock::now(); }

}  // namespace

void set_link_state(LinkShared& link, LinkState state, std::optional<std::string> endpoint) {
  link.with_fields([&](LinkFields& f) {
    f.state = state;
    f.retry_deadline.reset();
    f.last_error.reset();
    f.connected_since = system_now();
    f.last_state_change = steady_now();
    if (endpoint) f.endpoint = std::move(*endpoint);
  });
}

void set_link_connecting(LinkShared& link, std::optional<std::string> endpoint) {
  link.with_fields([&](LinkFields& f) {
    f.state = LinkState::connecting;
    f.retry_deadline.reset();
    if (endpoint) f.endpoint = std::move(*endpoint);
  });
}

void mark_link_lost(LinkShared& link, std::optional<std::string> message) {
  link.with_fields([&](LinkFields& f) {
    // Calling this again on a link already down keeps the time of the first loss.
    if (f.connected_since) {
      f.connected_since.reset();
      f.last_state_change = steady_now();
    }
    if (message) f.last_error = std::move(*message);
  });
}

bool wait_for_retry(LinkShared& link, const std::atomic<bool>& link_stop, const std::atomic<bool>& all_stop,
                    std::chrono::milliseconds delay, std::optional<std::string> message) {
  const SteadyTime start = steady_now();
  // The lock is released before the wait starts, so the status stays readable during the delay.
  link.with_fields([&](LinkFields& f) {
    f.state = LinkState::retrying;
    f.retry_deadline = start + delay;
    if (f.connected_since) {
      f.connected_since.reset();
      f.last_state_change = start;
    }
    if (message) f.last_error = std::move(*message);
  });
  bool go_on = true;
  for (;;) {
    // The flags are tested before the deadline, so a stop raised during the last sleep, or with a
    // zero delay, still returns false.
    if (link_stop.load() || all_stop.load()) {
      go_on = false;
      break;
    }
    const auto now = steady_now();
    if (now >= start + delay) break;
    // A delay of 250 ms sleeps about 100, 100 and 50 ms.
    std::this_thread::sleep_for(std::min<SteadyTime::duration>(start + delay - now, kRetrySlice));
  }
  link.with_fields([](LinkFields& f) { f.retry_deadline.reset(); });
  return go_on;
}

void count_rate(LinkFields& fields, std::uint64_t second, std::uint32_t n) {
  // Second 65 lands in slot 5 and replaces what second 5 left there. Old counts stay until their
  // slot is reused, so a reader must check `second` as well.
  RateBucket& bucket = fields.buckets[second % fields.buckets.size()];
  if (bucket.second == second) {
    // Adding in 64 bits lets the count stop at its maximum instead of wrapping.
    bucket.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{bucket.count} + n, UINT32_MAX));
  } else {
    bucket = {second, n};
  }
}

void mark_link_stopped(LinkShared& link) {
  link.with_fields([](LinkFields& f) {
    if (!f.not_nmea) f.state = LinkState::stopped;
    f.retry_deadline.reset();
    f.detecting = false;
    f.connected_since.reset();
  });
}

std::uint64_t rate_clock_seconds() {
  // Set once, even with several threads calling, so links share the same numbering of seconds.
  static const SteadyTime origin = std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::steady_clock::now() - origin;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

}  // namespace pelora
