// What one link connects to, the key that names it everywhere (status, restart, the
// manager's maps), the endpoint text and the label the page shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/links/serial_ports.h"
#include "core/links/source_kind.h"

namespace pelora {

struct UdpSpec {
  std::uint16_t port = 0;
  bool operator==(const UdpSpec&) const = default;
};
struct TcpSpec {
  std::string host;
  std::uint16_t port = 0;
  bool operator==(const TcpSpec&) const = default;
};
struct GpsdSpec {
  std::string host;
  std::uint16_t port = 0;
  bool operator==(const GpsdSpec&) const = default;
};
struct SerialSpec {
  std::string path;
  std::uint32_t baud = 0;            // 0: detect from `bauds`
  std::vector<std::uint32_t> bauds;  // candidates, in the order they are tried
  bool operator==(const SerialSpec&) const = default;
};

// Two specs are the same link setting when they are the same variant with equal members.
using LinkSpec = std::variant<UdpSpec, TcpSpec, GpsdSpec, SerialSpec>;

enum class LinkOrigin { automatic, manual };
enum class LinkState { starting, listening, connecting, connected, retrying, error, stopped };

std::string_view link_origin_text(LinkOrigin origin);
std::string_view link_state_text(LinkState state);

SourceKind spec_kind(const LinkSpec& spec);

// "udp:10110", "tcp:192.168.1.20:10110", "gpsd:127.0.0.1:2947", "serial:/dev/ttyUSB0";
// the host exactly as stored, an IPv6 address without brackets.
std::string link_key(const LinkSpec& spec);

// host:port, with an IPv6 host in its canonical form between brackets.
std::string endpoint_text(std::string_view host, std::uint16_t port);

// "path @ baud": a serial link's endpoint at the rate it uses or tries.
std::string serial_endpoint_text(std::string_view path, std::uint32_t baud);

// What a new link shows before its worker says more: "0.0.0.0:port" for UDP, the
// endpoint for TCP and gpsd, "path @ baud" for serial (the first candidate, else 38400).
std::string initial_endpoint(const LinkSpec& spec);

// "UDP 10110", "WiFi 192.168.1.20:10110" (a private IPv4 address of the boat's network),
// "TCP host:port" (any other host), "gpsd host:port", "USB ttyUSB0" or "Cổng ttyS0".
std::string link_label(const LinkSpec& spec, std::span<const SerialPortRecord> serial_ports);

}  // namespace pelora
