// The extra hosts and ports a user pastes into the receiver settings, one entry a line,
// through the readers and the candidate builder of the network scan. Checks the rules the
// probes rely on: dotted addresses read back as written, names never carry white space,
// and no candidate is public or tried twice.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/unicode_text.h"
#include "core/links/scan_candidates.h"
#include "fuzz_check.h"

namespace {

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto entries = lines_of(text);

  pelora::CandidateInputs inputs;
  for (const auto& entry : entries) {
    if (const auto address = pelora::parse_ipv4(entry)) FUZZ_CHECK(pelora::ipv4_text(*address) == entry);
    if (const auto port = pelora::parse_port_text(entry)) inputs.tcp_ports.push_back(*port);
    const auto split = pelora::split_host_port(entry);
    FUZZ_CHECK(split.host.size() <= entry.size());
  }

  const auto extra = pelora::sort_extra_hosts(entries);
  for (const auto& name : extra.names) FUZZ_CHECK(pelora::without_white_space(name.host) == name.host);
  inputs.hosts = extra.hosts;
  inputs.gateways = extra.hosts;  // a gateway that is also an extra host is still tried once
  inputs.pairs = extra.pairs;
  inputs.gpsd_port = inputs.tcp_ports.empty() ? 2947 : inputs.tcp_ports.front();

  std::set<pelora::ScanCandidate> seen;
  for (const auto& candidate : pelora::build_scan_candidates(inputs)) {
    FUZZ_CHECK(pelora::is_private_ipv4(candidate.address));
    FUZZ_CHECK(seen.insert(candidate).second);
  }
  return 0;
}
