#include "core/links/link_shared.h"

namespace pelora {

void mark_link_stopped(LinkShared& link) {
  link.with_fields([](LinkFields& f) {
    if (!f.not_nmea) f.state = LinkState::stopped;
    f.retry_deadline.reset();
    f.detecting = false;
    f.connected_since.reset();
  });
}

std::uint64_t rate_clock_seconds() {
  static const SteadyTime origin = std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::steady_clock::now() - origin;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

}  // namespace pelora
