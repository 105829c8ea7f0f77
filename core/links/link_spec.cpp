/*
 * Derives the texts that identify and show a link from its LinkSpec. Key, endpoint and label each
 * visit the variant with one branch per spec type, so a new type needs a branch in each. Keys take
 * the host as stored, while endpoints and labels pass it through endpoint_text, which rewrites
 * IPv6; a key therefore cannot be rebuilt from what the page shows. Nothing here keeps state, and
 * the functions can be called in any order.
 */
#include "core/links/link_spec.h"
#include "core/base/overloaded.h"
#include "core/links/scan_candidates.h"

#include <arpa/inet.h>

#include <array>

namespace pelora {
namespace {

// Joins the parts without brackets: host "::1" and port 10110 with "tcp:" give "tcp:::1:10110".
// This suits keys, which are compared whole; text for display goes through endpoint_text.
std::string host_port(std::string_view prefix, const std::string& host, std::uint16_t port) {
  return std::string(prefix) + host + ":" + std::to_string(port);
}

// 10/8, 172.16/12, 192.168/16 and 169.254/16: the addresses a boat's Wi-Fi gateway has.
// Loopback is left out on purpose: a server on this computer is not Wi-Fi.
bool is_boat_network_ipv4(const std::string& host) {
  // Only a dotted address can match; a host name gives no address here, even if it would resolve
  // to a private one.
  const auto address = parse_ipv4(host);
  // is_private_ipv4 also accepts 127/8, because the scan tries this computer, so that range is
  // taken out again here.
  return address && is_private_ipv4(*address) && (*address)[0] != 127;
}

// The name a port goes by in labels: what follows the last slash or backslash.
std::string_view port_display_name(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  // A path without a separator, such as "COM3", is its own name. The result points into `path` and
  // must not outlive it.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string_view link_origin_text(LinkOrigin origin) { return origin == LinkOrigin::manual ? "manual" : "auto"; }

std::string_view link_state_text(LinkState state) {
  switch (state) {
    case LinkState::starting:
      return "starting";
    case LinkState::listening:
      return "listening";
    case LinkState::connecting:
      return "connecting";
    case LinkState::connected:
      return "connected";
    case LinkState::retrying:
      return "retrying";
    case LinkState::error:
      return "error";
    case LinkState::stopped:
      return "stopped";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so compilers can
  // warn when a new state lacks its text.
  return "stopped";
}

SourceKind spec_kind(const LinkSpec& spec) {
  return std::visit(
      Overloaded{[](const UdpSpec&) { return SourceKind::udp; }, [](const TcpSpec&) { return SourceKind::tcp; },
                 [](const GpsdSpec&) { return SourceKind::gpsd; },
                 [](const SerialSpec&) { return SourceKind::serial; }},
      spec);
}

// Baud rates stay out of a serial key: two specs for one path at 4800 and 38400 are unequal as
// LinkSpec but share a key. build_scan_candidates matches these texts exactly, so a change of
// format must reach the running keys too.
std::string link_key(const LinkSpec& spec) {
  return std::visit(Overloaded{[](const UdpSpec& s) { return "udp:" + std::to_string(s.port); },
                               [](const TcpSpec& s) { return host_port("tcp:", s.host, s.port); },
                               [](const GpsdSpec& s) { return host_port("gpsd:", s.host, s.port); },
                               [](const SerialSpec& s) { return "serial:" + s.path; }},
                    spec);
}

std::string endpoint_text(std::string_view host, std::uint16_t port) {
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string text(host);
  std::array<unsigned char, 16> address{};
  // Host names and IPv4 addresses fail this test and take the plain join at the end. An IPv6 host
  // is written back from its bytes, so "0:0:0:0:0:0:0:1" with port 2947 becomes "[::1]:2947".
  if (inet_pton(AF_INET6, text.c_str(), address.data()) == 1) {
    char canonical[INET6_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET6, address.data(), canonical, sizeof canonical) != nullptr) {
      return "[" + std::string(canonical) + "]:" + std::to_string(port);
    }
  }
  return text + ":" + std::to_string(port);
}

std::string serial_endpoint_text(std::string_view path, std::uint32_t baud) {
  return std::string(path) + " @ " + std::to_string(baud);
}

std::string initial_endpoint(const LinkSpec& spec) {
  return std::visit(
      Overloaded{[](const UdpSpec& s) { return "0.0.0.0:" + std::to_string(s.port); },
                 [](const TcpSpec& s) { return endpoint_text(s.host, s.port); },
                 [](const GpsdSpec& s) { return endpoint_text(s.host, s.port); },
                 [](const SerialSpec& s) {
                   // A fixed rate wins, then the first candidate, then 38400. With baud 0 and
                   // candidates {4800, 9600} the endpoint ends in "@ 4800".
                   const std::uint32_t baud = s.baud != 0 ? s.baud : s.bauds.empty() ? 38400 : s.bauds.front();
                   return serial_endpoint_text(s.path, baud);
                 }},
      spec);
}

std::string link_label(const LinkSpec& spec, std::span<const SerialPortRecord> serial_ports) {
  return std::visit(Overloaded{[](const UdpSpec& s) { return "UDP " + std::to_string(s.port); },
                               [](const TcpSpec& s) {
                                 return (is_boat_network_ipv4(s.host) ? "WiFi " : "TCP ") +
                                        endpoint_text(s.host, s.port);
                               },
                               [](const GpsdSpec& s) { return "gpsd " + endpoint_text(s.host, s.port); },
                               [&](const SerialSpec& s) {
                                 const std::string name(port_display_name(s.path));
                                 for (const auto& port : serial_ports) {
                                   // The listing is asked first because a name such as "COM3" says
                                   // nothing of USB; a record of kind usb with exactly this path
                                   // settles it.
                                   if (port.path == s.path && port.kind == SerialPortKind::usb) return "USB " + name;
                                 }
                                 // Without such a record the name alone decides: a record holding
                                 // just the path has kind unknown, so is_usb_serial_candidate
                                 // looks for its markers. "/dev/ttyUSB0" gives "USB ttyUSB0",
                                 // "/dev/ttyS0" gives "Cổng ttyS0".
                                 SerialPortRecord only_path;
                                 only_path.path = s.path;
                                 const bool usb = is_usb_serial_candidate(only_path);
                                 return (usb ? "USB " : "Cổng ") + name;
                               }},
                    spec);
}

}  // namespace pelora
