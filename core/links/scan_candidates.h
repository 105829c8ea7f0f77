// What the network scan tries: the endpoints built from the configured TCP ports, the
// computer itself, its default gateways and the extra hosts, each at most once, only in
// the private address ranges, and never one a running link already holds. Pure: the scan
// hands in what it learned and gets the list back, so that no test needs a network.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/links/link_spec.h"
#include "core/links/network_info.h"

namespace pelora {

enum class ScanKind { tcp, gpsd };

// Ordered by address (octet by octet), then port, then kind (TCP before gpsd).
struct ScanCandidate {
  Ipv4Address address{};
  std::uint16_t port = 0;
  ScanKind kind = ScanKind::tcp;

  auto operator<=>(const ScanCandidate&) const = default;
};

// A dotted IPv4 address (four decimal parts, no leading zeros), nothing else.
std::optional<Ipv4Address> parse_ipv4(std::string_view text);
std::string ipv4_text(const Ipv4Address& address);

// 10/8, 127/8, 172.16/12, 192.168/16 and 169.254/16: where a boat's own network lives.
bool is_private_ipv4(const Ipv4Address& address);

// A decimal port 0..65535, a leading "+" allowed.
std::optional<std::uint16_t> parse_port_text(std::string_view text);

// An extra host to look up: the text before the last ":" when a port follows it,
// otherwise the whole entry.
struct HostToResolve {
  std::string host;
  std::optional<std::uint16_t> port;

  bool operator==(const HostToResolve&) const = default;
};
HostToResolve split_host_port(std::string_view entry);

using Ipv4Endpoint = std::pair<Ipv4Address, std::uint16_t>;

// The extra hosts sorted by form: dotted addresses, dotted address with port, names to
// look up. Entries with white space inside are left out.
struct ExtraHosts {
  std::vector<Ipv4Address> hosts;
  std::vector<Ipv4Endpoint> pairs;
  std::vector<HostToResolve> names;
};
ExtraHosts sort_extra_hosts(const std::vector<std::string>& entries);

struct CandidateInputs {
  std::vector<std::uint16_t> tcp_ports;
  std::vector<Ipv4Address> gateways;
  std::vector<Ipv4Address> hosts;  // the extra hosts, resolved names included
  std::vector<Ipv4Endpoint> pairs;
  std::uint16_t gpsd_port = 0;
  std::set<std::string> running_keys;
};

// 127.0.0.1, the gateways and the hosts on every TCP port, then the pairs, then gpsd on
// 127.0.0.1; private addresses only, each once, none whose key a running link has.
std::vector<ScanCandidate> build_scan_candidates(const CandidateInputs& inputs);

// The link a found candidate becomes: "tcp:" or "gpsd:" with the dotted address and port.
LinkSpec scan_candidate_spec(const ScanCandidate& candidate);

}  // namespace pelora
