/*
 * Builds the list of endpoints for the network scan. sort_extra_hosts splits the configured
 * entries into addresses, pairs and names; names are only collected, and their resolved addresses
 * must come back through CandidateInputs::hosts. build_scan_candidates then joins all sources in a
 * fixed order, keeps private addresses and drops endpoints already linked. That last step turns
 * each candidate into its LinkSpec and compares link_key texts.
 */
#include "core/links/scan_candidates.h"

#include <algorithm>
#include <charconv>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr Ipv4Address kLocalHost{127, 0, 0, 1};

// Any White_Space character, not only ASCII: the entries were trimmed by the same list.
bool contains_white_space(std::string_view text) { return without_white_space(text).size() != text.size(); }

// Equality includes the kind, so TCP and gpsd on one address and port remain two candidates.
void add_once(std::vector<ScanCandidate>& list, ScanCandidate candidate) {
  if (std::find(list.begin(), list.end(), candidate) == list.end()) list.push_back(candidate);
}

}  // namespace

std::optional<Ipv4Address> parse_ipv4(std::string_view text) {
  Ipv4Address address{};
  std::size_t part = 0;
  while (part < 4) {
    const auto dot = text.find('.');
    const std::string_view digits = text.substr(0, dot);
    // At most three digits means at most 999, so the conversion cannot overflow. "0" passes but
    // "010" does not, as some parsers read a leading zero as octal.
    if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end test refuses digits followed by something else, as in "1a".
    if (error != std::errc() || end != digits.data() + digits.size() || value > 255) return std::nullopt;
    address[part++] = static_cast<std::uint8_t>(value);
    if (dot == std::string_view::npos) return part == 4 ? std::optional(address) : std::nullopt;
    text.remove_prefix(dot + 1);
  }
  return std::nullopt;  // a fifth part, or a dot at the end
}

std::string ipv4_text(const Ipv4Address& address) {
  return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
         std::to_string(address[3]);
}

bool is_private_ipv4(const Ipv4Address& a) {
  // The mask keeps the upper four bits of the second octet, so 16 to 31 match: 172.31 gives 16,
  // 172.32 gives 32.
  return a[0] == 10 || a[0] == 127 || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168) ||
         (a[0] == 169 && a[1] == 254);
}

std::optional<std::uint16_t> parse_port_text(std::string_view text) {
  // from_chars does not take a plus sign, so one is removed first; the next line refuses a second
  // sign and a lone "+".
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  std::uint16_t port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // 70000 does not fit the 16-bit type and fails here. 0 is accepted and left for
  // build_scan_candidates to drop.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return port;
}

HostToResolve split_host_port(std::string_view entry) {
  const auto colon = entry.rfind(':');
  if (colon != std::string_view::npos) {
    // "boat.local:2000" splits into name and port; in "boat:abc" the tail is no port, so the colon
    // stays in the host.
    if (auto port = parse_port_text(entry.substr(colon + 1))) return {std::string(entry.substr(0, colon)), port};
  }
  return {std::string(entry), std::nullopt};
}

ExtraHosts sort_extra_hosts(const std::vector<std::string>& entries) {
  ExtraHosts sorted;
  for (const auto& entry : entries) {
    auto split = split_host_port(entry);
    if (auto address = parse_ipv4(split.host)) {
      if (split.port) {
        sorted.pairs.emplace_back(*address, *split.port);
      } else {
        sorted.hosts.push_back(*address);
      }
      continue;
    }
    // Tests the whole entry, so a space beside the colon also rules it out.
    if (entry.empty() || contains_white_space(entry)) continue;
    sorted.names.push_back(std::move(split));
  }
  return sorted;
}

std::vector<ScanCandidate> build_scan_candidates(const CandidateInputs& inputs) {
  // This computer comes first, and since add_once keeps the first occurrence, the order here is
  // the order of the result.
  std::vector<Ipv4Address> hosts{kLocalHost};
  hosts.insert(hosts.end(), inputs.gateways.begin(), inputs.gateways.end());
  hosts.insert(hosts.end(), inputs.hosts.begin(), inputs.hosts.end());

  std::vector<ScanCandidate> list;
  for (const auto& host : hosts) {
    if (!is_private_ipv4(host)) continue;
    for (auto port : inputs.tcp_ports) {
      if (port != 0) add_once(list, {host, port, ScanKind::tcp});
    }
  }
  for (const auto& [address, port] : inputs.pairs) {
    // Pairs bypass the loop above, so they need the same port and range tests.
    if (port != 0 && is_private_ipv4(address)) add_once(list, {address, port, ScanKind::tcp});
  }
  if (inputs.gpsd_port != 0) add_once(list, {kLocalHost, inputs.gpsd_port, ScanKind::gpsd});
  std::erase_if(list,
                [&](const ScanCandidate& c) { return inputs.running_keys.contains(link_key(scan_candidate_spec(c))); });
  return list;
}

LinkSpec scan_candidate_spec(const ScanCandidate& candidate) {
  if (candidate.kind == ScanKind::gpsd) return GpsdSpec{ipv4_text(candidate.address), candidate.port};
  return TcpSpec{ipv4_text(candidate.address), candidate.port};
}

}  // namespace pelora
