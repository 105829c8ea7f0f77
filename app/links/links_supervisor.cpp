/*
 * Keeps the set of links in step with what discovery finds, in a loop that runs until the
 * context's stop flag is set. Each cycle refreshes the port list when it is due, then cleans up
 * and reconciles under one hold of the manager's lock, and only after letting it go considers a
 * network scan. The scan runs on its own thread and meets this loop only in the locked state,
 * where scans_running and last_network_scan decide whether another may begin.
 */
#include "app/links/links_supervisor.h"

#include <vector>

#include "app/links/link_thread.h"

namespace pelora {
namespace {

bool is_network_link(const LinkSpec& spec) {
  return std::holds_alternative<TcpSpec>(spec) || std::holds_alternative<GpsdSpec>(spec);
}

// Found endpoints whose automatic link has not been connected for too long are
// forgotten; automatic serial ports whose worker found no NMEA are marked.
void forget_and_mark(LinksManager& manager, LinksManagerState& state) {
  const auto now = manager.context().clock.now();
  const auto expiry = manager.context().timing.found_endpoint_expiry;
  // Collected during the walk and applied after it. Only the endpoint's record is erased here; its
  // link is left to the reconcile_links call that follows in the same lock hold.
  std::vector<std::string> forget;
  std::vector<std::string> not_nmea;
  for (auto& [key, running] : state.links) {
    if (running.origin != LinkOrigin::automatic) continue;
    running.link->with_fields([&](const LinkFields& f) {
      // A link that has never changed state is aged from its creation.
      if (is_network_link(running.spec) && f.state != LinkState::connected &&
          now - f.last_state_change.value_or(f.created) > expiry) {
        forget.push_back(key);
      } else if (const auto* serial = std::get_if<SerialSpec>(&running.spec); serial && f.not_nmea) {
        not_nmea.push_back(serial->path);
      }
    });
  }
  for (auto& path : not_nmea) state.not_nmea_ports.insert(std::move(path));
  for (const auto& key : forget) state.found_endpoints.erase(key);
  std::erase_if(state.parked_workers, [](const auto& entry) { return entry.second.ended(); });
}

// The caller must hold the lock from this check until it has raised scans_running, or two scans
// could pass it together.
bool network_scan_due(LinksManager& manager, const LinksManagerState& state) {
  const LinksConfig& config = state.config;
  if (!manager.services().network_scan || !config.auto_connect || !config.auto_network || state.scans_running != 0) {
    return false;
  }
  // Until a first scan has ended, one is due at once, even with a TCP link connected, as the loop
  // below is not reached.
  if (!state.last_network_scan) return true;
  if (manager.context().clock.now() - *state.last_network_scan < manager.context().timing.scan_interval) return false;
  // A connected TCP link means the boat's data arrives; gpsd links do not count.
  for (const auto& [key, running] : state.links) {
    if (!std::holds_alternative<TcpSpec>(running.spec)) continue;
    if (running.link->with_fields([](const LinkFields& f) { return f.state == LinkState::connected; })) return false;
  }
  return true;
}

void start_network_scan(const std::shared_ptr<LinksManager>& manager) {
  {
    auto state = manager->lock();
    if (!network_scan_due(*manager, *state)) return;
    ++state->scans_running;
  }
  auto started = start_named_thread("ais-discovery", [manager] { manager->services().network_scan(*manager); });
  if (!started) {
    auto state = manager->lock();
    // Without a thread nothing else lowers the count, and a count left above zero would block
    // every later scan.
    if (state->scans_running > 0) --state->scans_running;
    state->last_network_scan = manager->context().clock.now();  // the next attempt waits a whole interval
  }
}

}  // namespace

void supervise_links(const std::shared_ptr<LinksManager>& manager) {
  LinksContext& context = manager->context();
  const LinksClock& clock = context.clock;
  std::optional<LinksClock::TimePoint> last_refresh;
  while (!context.stop.load()) {
    if (!last_refresh || clock.now() - *last_refresh >= context.timing.serial_refresh_period) {
      refresh_discovery(*manager);
      // Read again after the refresh, so that a slow listing does not shorten the pause before the
      // next one.
      last_refresh = clock.now();
    }
    {
      // The block ends this hold before start_network_scan takes the lock itself.
      auto state = manager->lock();
      forget_and_mark(*manager, *state);
      reconcile_links(*manager, *state);
    }
    start_network_scan(manager);
    clock.sleep(context.timing.supervisor_cycle);
  }
  auto state = manager->lock();
  // The links are only told to stop; nothing here waits for their workers.
  for (auto& [key, running] : state->links) running.stop->store(true);
}

void refresh_discovery(LinksManager& manager) {
  const auto& provider = manager.services().serial_ports;
  std::vector<SerialPortRecord> ports = provider ? provider->list() : std::vector<SerialPortRecord>{};
  auto state = manager.lock();
  // Has to run before the move below, which empties the list the predicate searches. Without a
  // provider the list is empty and every mark goes.
  std::erase_if(state->not_nmea_ports, [&](const std::string& path) {
    return std::none_of(ports.begin(), ports.end(), [&](const SerialPortRecord& p) { return p.path == path; });
  });
  state->serial_ports = std::move(ports);
  reconcile_links(manager, *state);
}

void supervisor_thread_entry(std::shared_ptr<LinksManager> manager) { supervise_links(manager); }

}  // namespace pelora
