// One link's state as its worker, the manager and the status snapshot share it: fixed
// members set at creation, and the changing ones behind the link's own mutex.
//
// The mutex is a plain one, used even after a holder unwound: a link's counters stay
// worth showing. Lock order: the manager's lock, then one link's lock; a worker takes
// only its own link's lock, and never together with the store's.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#include "core/base/timestamp.h"
#include "core/links/link_spec.h"

namespace pelora {

using SteadyTime = std::chrono::steady_clock::time_point;

struct RateBucket {
  static constexpr std::uint64_t kEmpty = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t second = kEmpty;  // rate_clock_seconds of the sentences counted here
  std::uint32_t count = 0;
};

struct LinkFields {
  std::string endpoint;
  std::optional<std::string> last_error;
  SteadyTime created;
  std::optional<SteadyTime> retry_deadline;
  std::optional<SteadyTime> last_state_change;
  std::uint64_t sentences = 0;
  std::uint64_t bad_checksum = 0;
  std::uint64_t ais_messages = 0;
  std::uint64_t gps_fixes = 0;
  std::array<RateBucket, 60> buckets{};  // indexed by second mod 60
  std::optional<SystemTime> last_message_at;
  std::optional<SystemTime> connected_since;
  bool detecting = false;  // baud-rate detection in progress
  bool not_nmea = false;   // the port carries no NMEA at any rate
  LinkState state = LinkState::starting;
};

class LinkShared {
 public:
  LinkShared(std::string link_key, std::string link_label, LinkOrigin link_origin, bool link_enabled,
             SourceKind link_kind, LinkFields fields)
      : key(std::move(link_key)),
        label(std::move(link_label)),
        origin(link_origin),
        enabled(link_enabled),
        kind(link_kind),
        fields_(std::move(fields)) {}

  const std::string key;
  const std::string label;
  const LinkOrigin origin;
  const bool enabled;
  const SourceKind kind;

  // Runs `f` on the changing members with the link's lock held; keep it to copying or
  // updating a few fields.
  template <typename F>
  decltype(auto) with_fields(F&& f) {
    std::lock_guard lock(mutex_);
    return f(fields_);
  }

 private:
  std::mutex mutex_;
  LinkFields fields_;
};

// The status operations of a link's worker, each one step under the link's lock.

// "listening" or "connected": no retry pending, no error, connected since now; the
// endpoint replaced when one is given.
void set_link_state(LinkShared& link, LinkState state, std::optional<std::string> endpoint = std::nullopt);
// "connecting"; the error and the connection time stay.
void set_link_connecting(LinkShared& link, std::optional<std::string> endpoint = std::nullopt);
// The connection ended: no longer connected; the message, when given, becomes the error.
void mark_link_lost(LinkShared& link, std::optional<std::string> message = std::nullopt);
// "retrying" until `delay` has passed, watching both stop flags in slices of at most
// 100 ms. False when a stop flag was seen.
bool wait_for_retry(LinkShared& link, const std::atomic<bool>& link_stop, const std::atomic<bool>& all_stop,
                    std::chrono::milliseconds delay, std::optional<std::string> message = std::nullopt);
// A worker's last word: "stopped", except that a port found to carry no NMEA keeps its
// "error"; no retry pending, no detection, no connection.
void mark_link_stopped(LinkShared& link);

// Counts `n` sentences into the bucket of `second` (the link's lock held by the caller).
void count_rate(LinkFields& fields, std::uint64_t second, std::uint32_t n);

// Whole seconds since a process-wide monotonic origin fixed at the first call. The rate
// buckets are keyed by it.
std::uint64_t rate_clock_seconds();

}  // namespace pelora
