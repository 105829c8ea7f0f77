/*
 * Follows the scan for links from typed text to the list of places to try. Addresses are parsed
 * and checked for being private, extra hosts are sorted into addresses, address and port pairs,
 * and names still to be resolved, and `build_scan_candidates` joins these with gateways and ports
 * into one list without repeats. Candidates are compared through their link keys, the same strings
 * that `running_keys` holds. The last test covers the messages for a serial port that will not
 * open.
 */
#include <gtest/gtest.h>

#include "core/links/scan_candidates.h"
#include "core/links/serial_ports.h"

namespace pelora {
namespace {

Ipv4Address ip(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) { return {a, b, c, d}; }

// Keeps the order of the candidates, so each comparison checks the sequence as well as the
// contents.
std::vector<std::string> keys(const std::vector<ScanCandidate>& candidates) {
  std::vector<std::string> out;
  for (const auto& c : candidates) out.push_back(link_key(scan_candidate_spec(c)));
  return out;
}

CandidateInputs defaults() {
  CandidateInputs inputs;
  inputs.tcp_ports = {10110, 2000, 39150, 1456};
  inputs.gpsd_port = 2947;
  return inputs;
}

TEST(ScanAddresses, PrivateRangesAndDottedForms) {
  struct Case {
    const char* text;
    std::optional<Ipv4Address> parsed;
    bool is_private;
  } cases[] = {
      {"10.0.0.1", ip(10, 0, 0, 1), true},       {"127.0.0.2", ip(127, 0, 0, 2), true},
      {"172.16.0.1", ip(172, 16, 0, 1), true},   {"172.31.255.255", ip(172, 31, 255, 255), true},
      {"172.32.0.1", ip(172, 32, 0, 1), false},  {"192.168.4.1", ip(192, 168, 4, 1), true},
      {"169.254.1.1", ip(169, 254, 1, 1), true}, {"100.64.0.1", ip(100, 64, 0, 1), false},
      {"8.8.8.8", ip(8, 8, 8, 8), false},        {"192.168.1", std::nullopt, false},
      {"192.168.1.1.", std::nullopt, false},     {"192.168.01.1", std::nullopt, false},
      {"192.168.1.256", std::nullopt, false},    {"192.168.1.-1", std::nullopt, false},
      {"gateway.local", std::nullopt, false},    {"", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse_ipv4(c.text);
    EXPECT_EQ(parsed, c.parsed);
    // For text that does not parse, `is_private` is not looked at. Writing the address back gives
    // the same text because forms such as "01" were refused.
    if (parsed) {
      EXPECT_EQ(is_private_ipv4(*parsed), c.is_private);
      EXPECT_EQ(ipv4_text(*parsed), c.text);
    }
  }
}

TEST(ScanAddresses, ExtraHostFormsAndNamesWithPorts) {
  // A port may carry a plus sign. Text with inner white space is dropped. When what follows the
  // colon is no valid port, as with 70000 or "port", the whole text is kept as a name without a
  // port.
  const auto sorted = sort_extra_hosts({"192.168.1.50", "192.168.1.51:10110", "mux.local:+2000", "mux.local",
                                        "bad host", "[::1]:10110", "192.168.1.52:70000", "name:port"});
  EXPECT_EQ(sorted.hosts, std::vector<Ipv4Address>{ip(192, 168, 1, 50)});
  EXPECT_EQ(sorted.pairs, (std::vector<Ipv4Endpoint>{{ip(192, 168, 1, 51), 10110}}));
  EXPECT_EQ(sorted.names, (std::vector<HostToResolve>{{"mux.local", 2000},
                                                      {"mux.local", std::nullopt},
                                                      {"[::1]", 10110},
                                                      {"192.168.1.52:70000", std::nullopt},
                                                      {"name:port", std::nullopt}}));
  EXPECT_TRUE(sort_extra_hosts({"a\u00a0b"}).names.empty()) << "a no-break space counts as white space";
}

// Two addresses times four ports make eight, and gpsd on loopback is the ninth. Ports stay in
// their given order, 10110 before 2000, so the list is not sorted by the candidates' own `<`.
TEST(ScanCandidates, DefaultsWithOneGatewayMakeNineInOrder) {
  auto inputs = defaults();
  inputs.gateways = {ip(192, 168, 4, 1)};
  EXPECT_EQ(keys(build_scan_candidates(inputs)),
            (std::vector<std::string>{"tcp:127.0.0.1:10110", "tcp:127.0.0.1:2000", "tcp:127.0.0.1:39150",
                                      "tcp:127.0.0.1:1456", "tcp:192.168.4.1:10110", "tcp:192.168.4.1:2000",
                                      "tcp:192.168.4.1:39150", "tcp:192.168.4.1:1456", "gpsd:127.0.0.1:2947"}));
}

TEST(ScanCandidates, PublicAddressesRepeatsAndRunningLinksAreLeftOut) {
  auto inputs = defaults();
  inputs.tcp_ports = {10110, 0};
  inputs.gateways = {ip(100, 64, 0, 1), ip(192, 168, 4, 1)};
  inputs.hosts = {ip(192, 168, 1, 50), ip(8, 8, 8, 8), ip(192, 168, 4, 1)};
  // Of these pairs only the first survives: the second repeats a host with port 10110, the third
  // is public and the fourth has port 0.
  inputs.pairs = {
      {ip(192, 168, 1, 51), 2000}, {ip(192, 168, 1, 50), 10110}, {ip(1, 1, 1, 1), 10110}, {ip(192, 168, 1, 52), 0}};
  inputs.running_keys = {"tcp:192.168.4.1:10110", "udp:10110"};
  EXPECT_EQ(keys(build_scan_candidates(inputs)),
            (std::vector<std::string>{"tcp:127.0.0.1:10110", "tcp:192.168.1.50:10110", "tcp:192.168.1.51:2000",
                                      "gpsd:127.0.0.1:2947"}));
  // Port 0 turns the gpsd candidate off.
  inputs.gpsd_port = 0;
  inputs.running_keys.insert("tcp:127.0.0.1:10110");
  EXPECT_EQ(keys(build_scan_candidates(inputs)),
            (std::vector<std::string>{"tcp:192.168.1.50:10110", "tcp:192.168.1.51:2000"}));
}

TEST(ScanCandidates, OrderIsAddressThenPortThenKind) {
  const ScanCandidate tcp{ip(127, 0, 0, 1), 2947, ScanKind::tcp};
  const ScanCandidate gpsd{ip(127, 0, 0, 1), 2947, ScanKind::gpsd};
  const ScanCandidate lower_port{ip(127, 0, 0, 1), 2000, ScanKind::gpsd};
  const ScanCandidate next_host{ip(127, 0, 0, 2), 1, ScanKind::tcp};
  EXPECT_LT(tcp, gpsd);
  EXPECT_LT(lower_port, tcp);
  EXPECT_LT(gpsd, next_host);
  EXPECT_LT((ScanCandidate{ip(9, 0, 0, 1), 1, ScanKind::tcp}), (ScanCandidate{ip(10, 0, 0, 1), 1, ScanKind::tcp}));
}

// The system's own message appears in the text only for `other`; the remaining kinds replace it
// with a sentence of their own. The path is shown in full.
TEST(SerialOpenTexts, OneTextPerKindOfFailure) {
  const std::string path = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
  EXPECT_EQ(serial_open_error_text(path, {SerialOpenFailure::in_use, "Device or resource busy"}),
            "Cổng " + path + " đang được ứng dụng khác dùng hoặc thiết bị không phản hồi");
  EXPECT_EQ(serial_open_error_text(path, {SerialOpenFailure::not_found, "No such file or directory"}),
            "Không thấy cổng " + path + " (cáp đã rút?)");
  EXPECT_EQ(serial_open_error_text(path, {SerialOpenFailure::permission, "Permission denied"}),
            "Không có quyền mở cổng " + path);
  EXPECT_EQ(serial_open_error_text(path, {SerialOpenFailure::other, "Input/output error"}),
            "Không mở được cổng " + path + ": Input/output error");
}

}  // namespace
}  // namespace pelora
