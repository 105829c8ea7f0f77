// The fixed run context every links thread reads: the store the links write through,
// the reconnect back-off, the durations that pace every receiver, the MMSI the boat's own
// AIS reported, the sentence counter and the stop flag. Built once at start-up, never
// replaced; every thread holds it through a shared pointer, so it outlives whoever stops
// last.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/base/result.h"
#include "core/store/ais_store.h"

namespace pelora {

// The own-MMSI cell holds a 32-bit MMSI; anything from 2^32 up means "none".
inline constexpr std::uint64_t kNoOwnMmsi = std::numeric_limits<std::uint64_t>::max();

// Every duration is a member so that tests can run the receivers in milliseconds.
struct LinksTiming {
  using Ms = std::chrono::milliseconds;
  std::vector<Ms> backoff{Ms(1000), Ms(2000), Ms(5000), Ms(10000), Ms(30000)};
  Ms stream_idle_timeout{90'000};
  Ms tcp_connect_timeout{3000};
  Ms tcp_read_timeout{1000};
  Ms udp_read_timeout{500};
  Ms baud_window{3000};
  Ms baud_window_long{30'000};
  Ms serial_read_timeout{250};
  Ms serial_refresh_period{3000};
  Ms scan_interval{60'000};
  Ms probe_connect_timeout{400};
  Ms probe_window{2500};
  Ms found_endpoint_expiry{600'000};
  Ms supervisor_cycle{200};
};

// The monotonic clock of the supervisor's timers, of a link's creation and of a scan's
// end, and the supervisor's pause between cycles: tests step both by hand, so ten
// minutes of the supervisor's life take no time.
struct LinksClock {
  using TimePoint = std::chrono::steady_clock::time_point;
  std::function<TimePoint()> now = [] { return std::chrono::steady_clock::now(); };
  std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
  };
};

// Numeric addresses for a host name, in the resolver's order; an empty list when the name
// is unknown, the resolver's text when it failed otherwise.
using ResolveHost = std::function<Result<std::vector<std::string>>(const std::string& host, std::uint16_t port)>;

struct LinksContext {
  LinksContext(AisStore ais_store, LinksTiming pace) : store(std::move(ais_store)), timing(std::move(pace)) {}

  AisStore store;
  LinksTiming timing;
  LinksClock clock;
  std::uint16_t gpsd_port = 2947;
  // The last VDO seen by any link. The own-MMSI setting is not copied here: the store reads
  // it as it writes the boat's fix (TargetWriteBatch::upsert_own_fix), so no copy lags.
  std::atomic<std::uint64_t> learned_own_mmsi{kNoOwnMmsi};
  std::atomic<std::uint64_t> sentences_received{0};  // by all links since start
  std::atomic<bool> stop{false};                     // set once, at exit
  // How TCP and gpsd links look a host up; none: the system's resolver.
  ResolveHost resolve_host;
  // Where UDP links listen: every interface; tests listen on loopback only.
  std::string udp_bind_address = "0.0.0.0";
};

}  // namespace pelora
