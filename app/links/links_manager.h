// The links manager: the current configuration, the discovered serial ports and network
// endpoints, and the set of running links, all behind one lock; reconciliation keeps the
// running links in line with what the configuration and discovery call for.
//
// The manager never waits for a worker: a link that goes has its stop flag set and its
// worker's handle parked, and the link that replaces it under the same key waits for that
// worker before it opens the port. Threads reach the manager, the context and each link
// only through shared pointers, so none of them can outlive what it touches.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/guarded.h"
#include "core/base/timestamp.h"
#include "core/links/link_shared.h"
#include "core/links/link_spec.h"
#include "core/links/link_worker.h"
#include "core/links/links_config.h"
#include "core/links/links_context.h"
#include "core/links/network_info.h"
#include "core/links/serial_ports.h"

namespace pelora {

class LinksManager;

struct RunningLink {
  LinkSpec spec;
  std::shared_ptr<LinkShared> link;
  std::shared_ptr<std::atomic<bool>> stop;
  std::optional<WorkerHandle> worker;  // none for a disabled link or a thread that did not start
  LinkOrigin origin = LinkOrigin::automatic;
  bool enabled = true;
};

struct LinksManagerState {
  LinksConfig config;
  std::vector<SerialPortRecord> serial_ports;  // the last discovery, in its order
  std::optional<SteadyTime> last_network_scan;
  std::map<std::string, WorkerHandle> parked_workers;           // by link key
  std::map<std::string, HandedOverStream> handed_over_streams;  // by link key
  std::map<std::string, RunningLink> links;                     // by link key, byte order
  std::map<std::string, LinkSpec> found_endpoints;              // by link key
  std::set<std::string> not_nmea_ports;                         // serial port paths
  std::uint32_t scans_running = 0;
  std::optional<SystemTime> last_scan_at;
};

// What the manager is handed besides its configuration. The serial provider may list no
// ports; a missing network scan means that no network scan runs.
struct LinksServices {
  std::shared_ptr<const SerialPortProvider> serial_ports;
  std::shared_ptr<const NetworkInfoProvider> network;
  StartWorker start_worker;
  // One whole scan on the calling thread; callers raise scans_running first, the scan
  // lowers it, records its end and reconciles.
  std::function<void(LinksManager& manager)> network_scan;
};

class LinksManager {
 public:
  LinksManager(std::optional<std::filesystem::path> file, LinksConfig config, std::shared_ptr<LinksContext> context,
               LinksServices services);

  LinksManager(const LinksManager&) = delete;
  LinksManager& operator=(const LinksManager&) = delete;

  const std::optional<std::filesystem::path>& file() const { return file_; }
  LinksContext& context() const { return *context_; }
  const std::shared_ptr<LinksContext>& shared_context() const { return context_; }
  const LinksServices& services() const { return services_; }

  // The manager's lock, taken even after a holder unwound: the links must stay
  // controllable whatever happened to one command.
  Locked<LinksManagerState> lock() { return state_.lock_ignoring_poison(); }

  // Held for a whole network scan, so that two scans never overlap.
  std::mutex& scan_lock() { return scan_lock_; }

  // Held by a save from writing the file to applying it, so that the file on disk and
  // the running configuration always come from the same save.
  std::mutex& save_lock() { return save_lock_; }

  // Set when ais-links.json could not be read at start-up: the first save keeps it aside
  // before replacing it. Read and cleared under save_lock().
  bool keep_file_aside = false;

 private:
  std::optional<std::filesystem::path> file_;
  std::shared_ptr<LinksContext> context_;
  LinksServices services_;
  Guarded<LinksManagerState> state_;
  std::mutex scan_lock_;
  std::mutex save_lock_;
};

// Stops what is no longer wanted or has changed and starts what is missing. The caller
// holds the manager's lock (`state` is what it guards).
void reconcile_links(LinksManager& manager, LinksManagerState& state);

// Replaces the configuration (already normalized) and reconciles, under the manager's
// lock. A change of the scan's inputs makes the supervisor scan again at once; network
// discovery switched off forgets the endpoints found.
void apply_links_config(LinksManager& manager, LinksConfig config);

// A full copy, taken under the manager's lock and released at once.
LinksConfig links_config_snapshot(LinksManager& manager);

// Removes one running link the way reconciliation removes a link that goes: stop flag
// set, worker parked under its key. False when no link has the key.
bool retire_link(LinksManagerState& state, const std::string& key);

}  // namespace pelora
