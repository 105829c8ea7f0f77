/*
 * Derives the wanted links from the configuration, the serial ports and the found endpoints, and
 * compares them by link key with the running ones. Reconciliation first retires what is unwanted,
 * changed or ended, parking the worker handles, and then creates what is missing, so that a
 * replacement can pick up the parked handle of its key as its predecessor. Functions given a
 * LinksManagerState expect the manager's lock to be held already; apply_links_config takes it
 * itself.
 */
#include "app/links/links_manager.h"

#include <vector>

namespace pelora {
namespace {

constexpr const char* kWorkerStartFailed = "Không khởi động được kết nối: ";

struct DesiredLink {
  std::string label;
  LinkSpec spec;
  LinkOrigin origin = LinkOrigin::automatic;
  bool enabled = true;
};

using DesiredLinks = std::map<std::string, DesiredLink>;

// The first entry of a key decides; later ones are dropped.
void desire(DesiredLinks& desired, LinkSpec spec, LinkOrigin origin, bool enabled,
            const std::optional<std::string>& label, const LinksManagerState& state) {
  std::string key = link_key(spec);
  // A disabled manual source still claims its key: with UDP port 5000 disabled in `sources` and
  // also listed in udp_ports, the automatic entry is dropped and the port stays off.
  if (desired.contains(key)) return;
  std::string shown = label ? *label : link_label(spec, state.serial_ports);
  desired.emplace(std::move(key), DesiredLink{std::move(shown), std::move(spec), origin, enabled});
}

// A source lacking a required part gives nothing and is skipped. Port 0 counts as no port, so udp
// needs a nonzero port, tcp a host and a nonzero port, serial a path; gpsd falls back to its
// default host and port.
std::optional<LinkSpec> manual_spec(const ManualSource& source, const LinksConfig& config) {
  const bool has_port = source.port && *source.port != 0;
  switch (source.kind) {
    case SourceKind::udp:
      if (has_port) return UdpSpec{*source.port};
      return std::nullopt;
    case SourceKind::tcp:
      if (source.host && has_port) return TcpSpec{*source.host, *source.port};
      return std::nullopt;
    case SourceKind::gpsd:
      return GpsdSpec{source.host.value_or(kGpsdDefaultHost), has_port ? *source.port : kGpsdDefaultPort};
    case SourceKind::serial: {
      if (!source.path) return std::nullopt;
      const std::uint32_t baud = source.baud.value_or(0);
      // A fixed baud leaves the list empty, while 0 or none passes on the configured list: with
      // serial_bauds {4800, 38400}, baud 4800 gives {} and an absent baud gives both.
      return SerialSpec{*source.path, baud, baud != 0 ? std::vector<std::uint32_t>{} : config.serial_bauds};
    }
  }
  return std::nullopt;
}

// Manual sources must come first, because desire() keeps the first entry of a key and the manual
// origin, label and enabled flag have to win.
DesiredLinks desired_links(const LinksManagerState& state) {
  const LinksConfig& config = state.config;
  DesiredLinks desired;
  for (const auto& source : config.sources) {
    if (auto spec = manual_spec(source, config)) {
      desire(desired, std::move(*spec), LinkOrigin::manual, source.enabled, source.label, state);
    }
  }
  if (!config.auto_connect) return desired;
  if (config.auto_udp) {
    for (auto port : config.udp_ports) desire(desired, UdpSpec{port}, LinkOrigin::automatic, true, {}, state);
  }
  if (config.auto_network) {
    for (const auto& [key, spec] : state.found_endpoints) desire(desired, spec, LinkOrigin::automatic, true, {}, state);
  }
  if (config.auto_serial) {
    for (const auto& port : state.serial_ports) {
      // The no-NMEA mark holds back automatic links only; a manual source for the same path has
      // been added above and stays wanted.
      if (!is_usb_serial_candidate(port) || state.not_nmea_ports.contains(port.path)) continue;
      desire(desired, SerialSpec{port.path, 0, config.serial_bauds}, LinkOrigin::automatic, true, {}, state);
    }
  }
  return desired;
}

bool stays(const RunningLink& running, const DesiredLink& wanted) {
  if (running.spec != wanted.spec || running.origin != wanted.origin || running.enabled != wanted.enabled) {
    return false;
  }
  // An enabled link whose worker ended goes, so that it starts again, unless its worker
  // found that the port carries no NMEA.
  if (running.enabled && running.worker && running.worker->ended()) {
    const bool not_nmea = running.link->with_fields([](const LinkFields& f) { return f.not_nmea; });
    if (!not_nmea) return false;
  }
  return true;
}

// Expects that state.links has no entry for the key; the caller inserts the result. A handed-over
// stream is moved out of the state, and so is a parked worker if the link is enabled, so neither
// can be given to a second link.
RunningLink create_link(LinksManager& manager, LinksManagerState& state, const std::string& key,
                        const DesiredLink& wanted) {
  std::optional<HandedOverStream> stream;
  if (auto handed = state.handed_over_streams.find(key); handed != state.handed_over_streams.end()) {
    stream = std::move(handed->second);
    state.handed_over_streams.erase(handed);
  }

  LinkFields fields;
  fields.endpoint = initial_endpoint(wanted.spec);
  fields.created = manager.context().clock.now();
  fields.state = wanted.enabled ? LinkState::starting : LinkState::stopped;
  RunningLink running{wanted.spec,
                      std::make_shared<LinkShared>(key, wanted.label, wanted.origin, wanted.enabled,
                                                   spec_kind(wanted.spec), std::move(fields)),
                      std::make_shared<std::atomic<bool>>(false),
                      std::nullopt,
                      wanted.origin,
                      wanted.enabled};
  // A disabled link has no worker; a handed-over connection closes as it goes out of
  // scope. A parked handle stays parked: should the link be enabled again while the old
  // worker still winds down, the new worker waits for it instead of racing it for the port.
  if (!wanted.enabled) return running;

  std::optional<WorkerHandle> predecessor;
  if (auto parked = state.parked_workers.find(key); parked != state.parked_workers.end()) {
    predecessor = std::move(parked->second);
    state.parked_workers.erase(parked);
  }
  const auto& services = manager.services();
  // This failure stands when no start_worker service was given, and the link then shows an error
  // just as after a failed start.
  Result<WorkerHandle> started = fail("no worker for the links");
  if (services.start_worker) {
    started = services.start_worker(WorkerInputs{wanted.spec, running.link, running.stop, manager.shared_context(),
                                                 services.serial_ports, std::move(stream), std::move(predecessor)});
  }
  if (started) {
    running.worker = std::move(started).value();
  } else {
    // The link is kept without a worker so that the page can show the error. stays() then has no
    // handle to test, so the link remains while the same spec, origin and enabled flag are wanted.
    running.link->with_fields([&](LinkFields& f) {
      f.state = LinkState::error;
      f.last_error = kWorkerStartFailed + started.error();
    });
  }
  return running;
}

}  // namespace

LinksManager::LinksManager(std::optional<std::filesystem::path> file, LinksConfig config,
                           std::shared_ptr<LinksContext> context, LinksServices services)
    : file_(std::move(file)),
      context_(std::move(context)),
      services_(std::move(services)),
      state_("links manager lock poisoned") {
  // Only the configuration is filled in; no link exists until the first reconciliation.
  state_.lock_ignoring_poison()->config = std::move(config);
}

bool retire_link(LinksManagerState& state, const std::string& key) {
  auto found = state.links.find(key);
  if (found == state.links.end()) return false;
  // Moved out before the erase, which would otherwise destroy the worker handle that is to be
  // parked below.
  RunningLink running = std::move(found->second);
  state.links.erase(found);
  running.stop->store(true);
  if (running.worker) {
    // An older handle under the same key is released without waiting for its thread.
    state.parked_workers.insert_or_assign(key, std::move(*running.worker));
  }
  return true;
}

void reconcile_links(LinksManager& manager, LinksManagerState& state) {
  const DesiredLinks desired = desired_links(state);

  // The keys are copied because retire_link erases from the map and goes on using its key argument
  // afterwards.
  std::vector<std::string> keys;
  keys.reserve(state.links.size());
  for (const auto& [key, running] : state.links) keys.push_back(key);
  for (const auto& key : keys) {
    auto wanted = desired.find(key);
    if (wanted == desired.end() || !stays(state.links.at(key), wanted->second)) retire_link(state, key);
  }

  // Links retired above are absent from the map by now, so a changed link is created anew in this
  // same pass.
  for (const auto& [key, wanted] : desired) {
    if (state.links.contains(key)) continue;
    state.links.emplace(key, create_link(manager, state, key, wanted));
  }

  state.handed_over_streams.clear();  // closes every connection no new link took
}

void apply_links_config(LinksManager& manager, LinksConfig config) {
  auto state = manager.lock();
  // A reference into the guarded state, so the comparisons must be finished before the move below
  // overwrites the configuration.
  const LinksConfig& old = state->config;
  const bool discovery_was_off = !(old.auto_connect && old.auto_network);
  const bool scan_inputs_changed = old.tcp_ports != config.tcp_ports || old.extra_hosts != config.extra_hosts;
  if (config.auto_connect && config.auto_network) {
    if (discovery_was_off || scan_inputs_changed) state->last_network_scan.reset();
  } else {
    // Without this, endpoints from an earlier scan would become links again as soon as discovery
    // is switched back on, before a new scan had confirmed them.
    state->found_endpoints.clear();
  }
  state->config = std::move(config);
  reconcile_links(manager, *state);
}

LinksConfig links_config_snapshot(LinksManager& manager) { return manager.lock()->config; }

}  // namespace pelora
