// The one record that drives the AIS links: which automatic link families run, on which
// ports and rates, extra hosts for the network scan, and the sources set up by hand.
// The same members, in the same order, make the file ais-links.json, the argument of
// `ais_links_set_config` and the answer of `ais_links_get_config`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/links/source_kind.h"

namespace pelora {

inline constexpr std::uint16_t kGpsdDefaultPort = 2947;
inline constexpr const char* kGpsdDefaultHost = "127.0.0.1";

// A link set up by hand. Members that do not belong to its kind are kept and written
// back, never used.
struct ManualSource {
  std::string id;
  SourceKind kind = SourceKind::udp;
  bool enabled = true;
  std::optional<std::string> host;    // tcp, gpsd
  std::optional<std::uint16_t> port;  // udp: listened on; tcp, gpsd: the server's
  std::optional<std::string> path;    // serial
  std::optional<std::uint32_t> baud;  // serial; none or 0: detect from serialBauds
  std::optional<std::string> label;   // none: the computed label

  bool operator==(const ManualSource&) const = default;
};

struct LinksConfig {
  bool auto_connect = true;  // master switch of every automatic link and of the network scan
  bool auto_udp = true;
  std::vector<std::uint16_t> udp_ports{10110, 2000};
  bool auto_serial = true;
  std::vector<std::uint32_t> serial_bauds{38400, 4800, 9600, 115200};
  bool auto_network = true;
  std::vector<std::uint16_t> tcp_ports{10110, 2000, 39150, 1456};
  std::vector<std::string> extra_hosts;
  std::vector<ManualSource> sources;

  bool operator==(const LinksConfig&) const = default;
};

LinksConfig default_links_config();

// Tidies a configuration: ports without 0 and repeats, rates within 300..4,000,000 (the
// defaults when none is left), hosts trimmed and unique, sources trimmed, completed and
// given ids. The first source that cannot make a link fails the whole call with its
// Vietnamese message.
Result<LinksConfig> normalize_links_config(LinksConfig config);

}  // namespace pelora
