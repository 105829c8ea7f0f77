/*
 * Runs tables of inputs through the link configuration code and compares exact results. The first
 * four tests feed a `LinksConfig` to `normalize_links_config`, which hands back either a tidied
 * copy or an error text for the user. The next test turns each `LinkSpec` into its key, its first
 * endpoint and its label. The last one decides from a port's path and kind whether it is listed
 * and whether it counts as a USB serial device. Each test builds its own data, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "core/links/link_spec.h"
#include "core/links/links_config.h"
#include "core/links/serial_ports.h"

namespace pelora {
namespace {

// Sets the path and the kind only; the other members of the record keep their defaults.
SerialPortRecord serial_port(std::string path, SerialPortKind kind) {
  SerialPortRecord port;
  port.path = std::move(path);
  port.kind = kind;
  return port;
}

// A source with nothing but its kind set. Tests rely on this to see what normalization refuses or
// fills in when host, port, path and id are missing.
ManualSource source(SourceKind kind) {
  ManualSource s;
  s.kind = kind;
  return s;
}

// Zeros go and the first of equal values stays in place: {0, 10110, 10110, 2000} becomes {10110,
// 2000}. An empty port list stays empty, but a baud list with nothing usable left falls back to
// the defaults. The accepted rates shown run from 300 to 4000000, as 299 and 4000001 are dropped.
TEST(LinksConfigNormalize, ListsKeepTheirOrderWithoutZerosOrRepeats) {
  struct Case {
    std::vector<std::uint16_t> ports;
    std::vector<std::uint16_t> want_ports;
    std::vector<std::uint32_t> bauds;
    std::vector<std::uint32_t> want_bauds;
  };
  // Vectors compare in order, so this also fixes 38400 as the first rate of the fallback.
  const std::vector<std::uint32_t> defaults{38400, 4800, 9600, 115200};
  const Case cases[] = {
      {{0, 10110, 10110, 2000}, {10110, 2000}, {4800, 4800, 300}, {4800, 300}},
      {{}, {}, {200, 5000000}, defaults},
      {{0}, {}, {4000000, 299, 4000001}, {4000000}},
      {{2000, 10110, 2000}, {2000, 10110}, {}, defaults},
  };
  for (const auto& c : cases) {
    LinksConfig config;
    config.udp_ports = c.ports;
    config.tcp_ports = c.ports;
    config.serial_bauds = c.bauds;
    auto normalized = normalize_links_config(config);
    // Stops here on failure, because the lines below read the value, which an error result does
    // not hold.
    ASSERT_TRUE(normalized.ok()) << normalized.error();
    EXPECT_EQ(normalized->udp_ports, c.want_ports);
    EXPECT_EQ(normalized->tcp_ports, c.want_ports);
    EXPECT_EQ(normalized->serial_bauds, c.want_bauds);
  }
}

TEST(LinksConfigNormalize, ExtraHostsAreTrimmedAndUnique) {
  LinksConfig config;
  // The ideographic space U+3000 is trimmed like a blank, so that entry ends up empty and
  // disappears. Repeats are looked for after trimming, which removes "mux.local ", while a
  // difference in letter case keeps "Mux.local" as a host of its own.
  config.extra_hosts = {" 192.168.1.50", "192.168.1.50\t", "   ", "\u3000", "mux.local", "Mux.local", "mux.local "};
  auto normalized = normalize_links_config(config);
  ASSERT_TRUE(normalized.ok());
  EXPECT_EQ(normalized->extra_hosts, (std::vector<std::string>{"192.168.1.50", "mux.local", "Mux.local"}));
}

TEST(LinksConfigNormalize, SourcesAreCheckedWithTheirDisplayName) {
  struct Case {
    const char* name;
    ManualSource source;
    std::string error;  // empty: accepted
  };
  // Takes the source by value, changes that copy and returns it, so a table row can adjust members
  // inside a single expression.
  auto with = [](ManualSource s, auto change) {
    change(s);
    return s;
  };
  // The name in the message is the trimmed label, else the id exactly as received (" a " keeps its
  // blanks), else "mới" when the id is blank too. The texts are compared whole, so any change of
  // wording must be made here as well. Baud 0 is accepted where 299 is refused: 0 stands for no
  // fixed rate, and the table in `KeysEndpointsAndLabels` shows what is used then.
  const Case cases[] = {
      {"udp port 0 with label", with(source(SourceKind::udp), [](auto& s) { s.port = 0, s.label = "  Cầu tàu  "; }),
       "Nguồn UDP \"Cầu tàu\" cần số cổng từ 1 đến 65535"},
      {"udp without anything", source(SourceKind::udp), "Nguồn UDP \"mới\" cần số cổng từ 1 đến 65535"},
      {"udp named by its id as received", with(source(SourceKind::udp), [](auto& s) { s.id = " a "; }),
       "Nguồn UDP \" a \" cần số cổng từ 1 đến 65535"},
      {"blank id is no name", with(source(SourceKind::udp), [](auto& s) { s.id = "  "; }),
       "Nguồn UDP \"mới\" cần số cổng từ 1 đến 65535"},
      {"tcp host with inner space", with(source(SourceKind::tcp), [](auto& s) { s.host = "my mux", s.port = 1; }),
       "Nguồn TCP \"mới\" cần địa chỉ máy (host) và cổng"},
      {"tcp without port", with(source(SourceKind::tcp), [](auto& s) { s.host = "10.0.0.2"; }),
       "Nguồn TCP \"mới\" cần địa chỉ máy (host) và cổng"},
      {"tcp trailing space trimmed",
       with(source(SourceKind::tcp), [](auto& s) { s.host = "192.168.1.5 ", s.port = 1; }), ""},
      {"serial without path", with(source(SourceKind::serial), [](auto& s) { s.path = "  "; }),
       "Nguồn cổng nối tiếp \"mới\" cần đường dẫn cổng (ví dụ /dev/ttyUSB0 hoặc /dev/ttyS0)"},
      {"serial baud 299", with(source(SourceKind::serial), [](auto& s) { s.path = "COM3", s.baud = 299; }),
       "Tốc độ baud 299 không hợp lệ"},
      {"serial baud 0", with(source(SourceKind::serial), [](auto& s) { s.path = "COM3", s.baud = 0; }), ""},
      {"gpsd never fails", source(SourceKind::gpsd), ""},
  };
  for (const auto& c : cases) {
    LinksConfig config;
    // One source per config, so an error can come from no other source.
    config.sources = {c.source};
    auto normalized = normalize_links_config(config);
    if (c.error.empty()) {
      EXPECT_TRUE(normalized.ok()) << c.name << ": " << normalized.error();
    } else {
      ASSERT_FALSE(normalized.ok()) << c.name;
      EXPECT_EQ(normalized.error(), c.error) << c.name;
    }
  }
}

TEST(LinksConfigNormalize, SourcesGetTidiedMembersAndIds) {
  LinksConfig config;
  config.sources = {source(SourceKind::gpsd), source(SourceKind::tcp), source(SourceKind::serial),
                    source(SourceKind::udp)};
  // A blank id counts as none and is replaced by one made from the source's own members.
  config.sources[0].id = " ";
  config.sources[1].host = " 192.168.1.5 ";
  config.sources[1].port = 10110;
  config.sources[1].label = " ";
  config.sources[2].path = "/dev/ttyUSB0";
  config.sources[3].port = 2000;
  config.sources[3].id = " mine ";
  auto normalized = normalize_links_config(config);
  ASSERT_TRUE(normalized.ok()) << normalized.error();
  // Reading by index relies on normalization keeping the sources in their given order.
  const auto& s = normalized->sources;
  EXPECT_EQ(s[0].host, "127.0.0.1");
  EXPECT_EQ(s[0].port, 2947);
  EXPECT_EQ(s[0].id, "gpsd:127.0.0.1:2947");
  EXPECT_EQ(s[1].host, "192.168.1.5");
  EXPECT_EQ(s[1].label, std::nullopt);
  EXPECT_EQ(s[1].id, "tcp:192.168.1.5:10110");
  EXPECT_EQ(s[2].id, "serial:/dev/ttyUSB0");
  // An id that was given is trimmed but gets no kind prefix.
  EXPECT_EQ(s[3].id, "mine");
}

TEST(LinkSpec, KeysEndpointsAndLabels) {
  struct Case {
    LinkSpec spec;
    const char* key;
    const char* endpoint;
    const char* label;
  };
  // Only these two ports are known to `link_label`. The other serial paths in the table are absent
  // here, so their labels must come from the path alone.
  const std::vector<SerialPortRecord> ports{serial_port("COM7", SerialPortKind::usb),
                                            serial_port("/dev/ttyS0", SerialPortKind::pci)};
  const Case cases[] = {
      {UdpSpec{10110}, "udp:10110", "0.0.0.0:10110", "UDP 10110"},
      {TcpSpec{"192.168.1.20", 10110}, "tcp:192.168.1.20:10110", "192.168.1.20:10110", "WiFi 192.168.1.20:10110"},
      {TcpSpec{"172.31.0.1", 2000}, "tcp:172.31.0.1:2000", "172.31.0.1:2000", "WiFi 172.31.0.1:2000"},
      {TcpSpec{"172.32.0.1", 2000}, "tcp:172.32.0.1:2000", "172.32.0.1:2000", "TCP 172.32.0.1:2000"},
      {TcpSpec{"127.0.0.1", 10110}, "tcp:127.0.0.1:10110", "127.0.0.1:10110", "TCP 127.0.0.1:10110"},
      {TcpSpec{"fe80:0:0::1", 10110}, "tcp:fe80:0:0::1:10110", "[fe80::1]:10110", "TCP [fe80::1]:10110"},
      {TcpSpec{"mux.local", 39150}, "tcp:mux.local:39150", "mux.local:39150", "TCP mux.local:39150"},
      {GpsdSpec{"127.0.0.1", 2947}, "gpsd:127.0.0.1:2947", "127.0.0.1:2947", "gpsd 127.0.0.1:2947"},
      {SerialSpec{"COM7", 4800, {}}, "serial:COM7", "COM7 @ 4800", "USB COM7"},
      {SerialSpec{"/dev/ttyUSB0", 0, {38400, 4800}}, "serial:/dev/ttyUSB0", "/dev/ttyUSB0 @ 38400", "USB ttyUSB0"},
      {SerialSpec{"/dev/ttyS0", 0, {}}, "serial:/dev/ttyS0", "/dev/ttyS0 @ 38400", "Cổng ttyS0"},
      {SerialSpec{"C:\\dev\\COM1", 9600, {}}, "serial:C:\\dev\\COM1", "C:\\dev\\COM1 @ 9600", "Cổng COM1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(link_key(c.spec), c.key);
    EXPECT_EQ(initial_endpoint(c.spec), c.endpoint) << c.key;
    EXPECT_EQ(link_label(c.spec, ports), c.label) << c.key;
  }
}

TEST(SerialPorts, UsbSerialCandidates) {
  struct Case {
    SerialPortRecord port;
    bool listed;
    bool candidate;
  };
  // Name and kind both count. The debug console is refused by name although its kind is usb, and
  // "bluetooth" in the path rules out a candidate of that kind too. In the other direction,
  // ttyUSB, ttyACM and cu.usbserial names are enough when the kind says something else.
  const Case cases[] = {
      {serial_port("/dev/cu.debug-console", SerialPortKind::usb), false, false},
      {serial_port("/dev/cu.Bluetooth-Incoming-Port", SerialPortKind::unknown), false, false},
      {serial_port("COM7", SerialPortKind::usb), true, true},
      {serial_port("/dev/cu.bluetooth-gps", SerialPortKind::usb), true, false},
      {serial_port("/dev/ttyUSB0", SerialPortKind::unknown), true, true},
      {serial_port("/dev/ttyACM1", SerialPortKind::pci), true, true},
      {serial_port("/dev/cu.usbserial-110", SerialPortKind::unknown), true, true},
      {serial_port("COM1", SerialPortKind::unknown), true, false},
      {serial_port("/dev/rfcomm0", SerialPortKind::bluetooth), true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(port_name_allowed(c.port.path), c.listed) << c.port.path;
    // Called for unlisted names as well, so the candidate check has to refuse them without relying
    // on `port_name_allowed` having run first.
    EXPECT_EQ(is_usb_serial_candidate(c.port), c.candidate) << c.port.path;
  }
}

}  // namespace
}  // namespace pelora
