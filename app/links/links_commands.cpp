/*
 * Answers the commands on the AIS links. Each public handler looks up the shared links state,
 * reads its arguments if it has some, and answers with an error at the first step that fails;
 * otherwise the work is done on the LinksManager. Changes to the settings are made on a snapshot
 * and go through save_links_config, while scan and restart act on the locked state. The lock is
 * not kept during the network scan or between the polls of listen_udp.
 */
#include "app/links/links_commands.h"

#include <thread>

#include "app/links/links_config_json.h"
#include "app/links/links_config_save.h"
#include "app/links/links_handle.h"
#include "app/links/links_status.h"
#include "app/links/links_supervisor.h"

namespace pelora {
namespace {

constexpr auto kListenWait = std::chrono::milliseconds(1500);
constexpr auto kListenPoll = std::chrono::milliseconds(20);

Answer status_answer(const LinksStatus& status) { return Answer::raw(serialize_links_status(status)); }

Answer saved_answer(const Result<LinksStatus>& saved) {
  if (!saved) return Answer::error(saved.error());
  return status_answer(*saved);
}

Answer links_scan_blocking(LinksManager& manager) {
  // The guard is a temporary that ends with this statement, so the lock is free again when the
  // discovery starts, with the list of ports already empty.
  manager.lock()->not_nmea_ports.clear();
  refresh_discovery(manager);
  bool scan = false;
  {
    auto state = manager.lock();
    scan = state->config.auto_connect && state->config.auto_network && manager.services().network_scan;
    // The scan is counted in the same locked block that reads the settings, so nobody can see the
    // decision without the count.
    if (scan) ++state->scans_running;
  }
  // Called after the block above has released the lock. The status answered below is taken once
  // this call has returned.
  if (scan) manager.services().network_scan(manager);
  return status_answer(links_status_snapshot(manager));
}

Answer links_restart_blocking(LinksManager& manager, const std::string& id) {
  {
    auto state = manager.lock();
    bool found = retire_link(*state, id);
    // A serial port may have no link and only be listed as carrying no NMEA. Cutting the 7 bytes
    // of "serial:" turns "serial:/dev/ttyUSB0" into the listed name "/dev/ttyUSB0"; erasing it
    // counts as found, so the reconcile below runs for it too.
    if (!found && id.starts_with("serial:")) found = state->not_nmea_ports.erase(id.substr(7)) > 0;
    if (!found) return Answer::error("Không tìm thấy kết nối " + id);
    reconcile_links(manager, *state);
  }
  return status_answer(links_status_snapshot(manager));
}

Answer listen_udp_blocking(LinksManager& manager, std::uint16_t port) {
  if (port == 0) return Answer::error("Cổng UDP phải lớn hơn 0");
  LinksConfig config = links_config_snapshot(manager);
  auto source = std::find_if(config.sources.begin(), config.sources.end(),
                             [&](const ManualSource& s) { return s.kind == SourceKind::udp && s.port == port; });
  if (source != config.sources.end()) {
    // An existing source for this port is switched on again instead of adding a second one with
    // the same port.
    source->enabled = true;
  } else {
    ManualSource added;
    added.id = "udp:" + std::to_string(port);
    added.kind = SourceKind::udp;
    added.port = port;
    config.sources.push_back(std::move(added));
  }
  if (auto saved = save_links_config(manager, std::move(config)); !saved) return Answer::error(saved.error());

  const std::string key = "udp:" + std::to_string(port);
  const auto deadline = std::chrono::steady_clock::now() + kListenWait;
  // Saving does not tell whether the socket opened, so the link's state is polled every 20 ms for
  // up to 1.5 s. A link that is missing or still undecided keeps the loop going, and running out
  // of time is answered as success.
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) return Answer::null();
    std::optional<LinkStatus> link;
    {
      auto state = manager.lock();
      // The status is copied out under the lock; the decision and the sleep happen after its
      // release, so other threads can use the state meanwhile.
      if (auto found = state->links.find(key); found != state->links.end())
        link = read_link_status(*found->second.link);
    }
    if (link && link->state == LinkState::listening) return Answer::null();
    // Retrying already counts as failure here: the caller gets the link's last error, although the
    // source stays enabled in the saved settings.
    if (link && (link->state == LinkState::retrying || link->state == LinkState::error)) {
      return Answer::error(link->last_error.value_or("Không mở được UDP " + std::to_string(port)));
    }
    std::this_thread::sleep_for(kListenPoll);
  }
}

Answer stop_udp_blocking(LinksManager& manager) {
  LinksConfig config = links_config_snapshot(manager);
  bool changed = false;
  for (auto& source : config.sources) {
    if (source.kind == SourceKind::udp && source.enabled) {
      // Sources are switched off, not removed, so a later listen_udp on the same port finds and
      // enables them again.
      source.enabled = false;
      changed = true;
    }
  }
  // With no enabled UDP source there is nothing to save, and the command still succeeds.
  if (!changed) return Answer::null();
  if (auto saved = save_links_config(manager, std::move(config)); !saved) return Answer::error(saved.error());
  return Answer::null();
}

}  // namespace

Answer ais_links_status(AppState& state, const CommandArgs& args) {
  auto links = args.state(state.links, "links");
  if (!links) return Answer::error(links.error());
  return status_answer(links_status_snapshot(*(*links)->manager));
}

Answer ais_links_get_config(AppState& state, const CommandArgs& args) {
  auto links = args.state(state.links, "links");
  if (!links) return Answer::error(links.error());
  return Answer::value(links_config_json(links_config_snapshot(*(*links)->manager)));
}

Answer ais_links_set_config(AppState& state, const CommandArgs& args) {
  auto links = args.state(state.links, "links");
  if (!links) return Answer::error(links.error());
  // The whole config is read before the manager is touched, so an argument that cannot be read
  // leaves the current settings as they were.
  auto config = args.required("config", links_config_from_value);
  if (!config) return Answer::error(config.error());
  return saved_answer(save_links_config(*(*links)->manager, std::move(config).value()));
}

Answer ais_links_scan(AppState& state, const CommandArgs& args) {
  auto links = args.state(state.links, "links");
  if (!links) return Answer::error(links.error());
  return links_scan_blocking(*(*links)->manager);
}

Answer ais_links_restart(AppState& state, const CommandArgs& args) {
  auto links = args.state(state.links, "links");
  if (!links) return Answer::error(links.error());
  auto id = args.required("id", read::text);
  if (!id) return Answer::error(id.error());
  return links_restart_blocking(*(*links)->manager, *id);
}

Answer listen_udp(AppState& state, const CommandArgs& args) {
  auto links = args.state(state.links, "links");
  if (!links) return Answer::error(links.error());
  auto port = args.required("port", read::u16);
  if (!port) return Answer::error(port.error());
  return listen_udp_blocking(*(*links)->manager, *port);
}

Answer stop_udp(AppState& state, const CommandArgs& args) {
  auto links = args.state(state.links, "links");
  if (!links) return Answer::error(links.error());
  return stop_udp_blocking(*(*links)->manager);
}

}  // namespace pelora
