// The network scan: tries the configured TCP ports on this computer, on the default
// gateways and on the extra hosts, and gpsd on this computer; every endpoint that sends a
// sentence with a valid checksum within a short window becomes an automatic link, which
// takes over the open connection and the bytes already read.
//
// The probes run from the scan's own thread over non-blocking sockets, a bounded number
// at a time, so that a long list of ports costs time, not threads; names are looked up
// by a few short-lived "ais-resolve" threads, bounded across the whole process, since a
// stuck lookup cannot be cut short.
#pragma once

#include "app/links/links_manager.h"

namespace pelora {

// One whole scan on the calling thread, one scan at a time (the manager's scan lock).
// Callers raise scans_running first; the scan lowers it, records its end and reconciles.
void run_network_scan(LinksManager& manager);

}  // namespace pelora
