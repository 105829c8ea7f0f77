// The links as the page sees them: one LinksStatus record with every link's state and
// counters, the serial ports of the last discovery, whether a scan runs and how much
// traffic arrives.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/links/links_manager.h"

namespace pelora {

struct LinkStatus {
  std::string id;
  SourceKind kind = SourceKind::udp;
  LinkOrigin origin = LinkOrigin::automatic;
  std::string label;
  std::string endpoint;
  LinkState state = LinkState::starting;
  bool enabled = true;
  std::uint64_t sentences = 0;
  std::uint64_t bad_checksum = 0;
  std::uint64_t ais_messages = 0;
  std::uint64_t gps_fixes = 0;
  std::uint32_t rate_per_min = 0;
  std::optional<std::string> last_message_at;
  std::optional<std::string> connected_since;
  std::optional<std::string> last_error;
  std::optional<std::uint32_t> retry_in_sec;  // only while retrying
};

struct SerialPortInfo {
  SerialPortRecord port;
  bool in_use = false;    // an enabled link of this port is in a state before "error"
  bool not_nmea = false;  // marked as carrying no NMEA
};

struct LinksStatus {
  bool auto_connect = true;
  bool scanning = false;
  std::optional<std::string> last_scan_at;
  std::vector<LinkStatus> links;
  std::vector<SerialPortInfo> serial_ports;
  std::uint32_t sentences_per_min = 0;
  std::uint32_t targets_live = 0;  // targets with a position in the last 600 s, at most 5000
};

// Copies one link's record under its lock. `rate_now` is rate_clock_seconds(); a bucket
// counts when 0 ≤ rate_now − its second < 60.
LinkStatus read_link_status(LinkShared& link, std::uint64_t rate_now, SteadyTime now);
LinkStatus read_link_status(LinkShared& link);

// Serial first, then tcp, gpsd, udp; within a kind by id, byte by byte.
bool link_status_order(const LinkStatus& a, const LinkStatus& b);

// The listed ports the page may see, each with whether a link uses it and whether it was
// found to carry no NMEA.
std::vector<SerialPortInfo> serial_port_infos(std::span<const SerialPortRecord> ports,
                                              std::span<const LinkStatus> links,
                                              const std::set<std::string>& not_nmea_ports);

// Never fails: the links under the manager's lock (one link's lock at a time), then,
// with every links lock released, the live-target count from the store (0 when the
// store fails).
LinksStatus links_status_snapshot(LinksManager& manager);

std::string serialize_links_status(const LinksStatus& status);

// The port of the first UDP link that listens, trying the manual UDP sources in
// configuration order, then the automatic ports.
std::optional<std::uint16_t> listening_udp_port(LinksManager& manager);

}  // namespace pelora
