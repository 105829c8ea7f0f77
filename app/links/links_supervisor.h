// The supervisor: one thread, "ais-links", that every cycle lists the serial ports when
// due, forgets unreachable found endpoints and ports without NMEA, releases ended
// workers, reconciles and starts the automatic network scan when due. At exit it tells
// every link to stop and ends.
#pragma once

#include <memory>

#include "app/links/links_manager.h"

namespace pelora {

// The body of the "ais-links" thread; returns once the context's stop flag is set, after
// setting every link's own. The scan threads it starts hold their own reference.
void supervise_links(const std::shared_ptr<LinksManager>& manager);
void supervisor_thread_entry(std::shared_ptr<LinksManager> manager);

// Lists the serial ports outside the manager's lock, then records them and reconciles;
// an unplugged port loses its no-NMEA mark.
void refresh_discovery(LinksManager& manager);

}  // namespace pelora
