/*
 * Checks the listing, opening and reading of serial ports and the parsing of default gateways from
 * a route table. Listing runs on a made-up sysfs tree in a temporary folder; opening is tried on a
 * missing path, a plain file and a pseudo-terminal. The route test passes in the table's text and
 * the set of interfaces that are up, so it does not depend on the machine's own network.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "core/tests/pty_pair.h"
#include "core/tests/temp_folder.h"
#include "platform/network/system_network_info.h"
#include "platform/serial/system_serial_ports.h"

namespace pelora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Ends the text with a newline as sysfs attributes do, so the code reading it has to strip one.
void write_file(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text << "\n";
}

// A tty entry whose device folder is `device` (relative to the fixture's root) on `bus`.
void add_tty(const fs::path& root, const std::string& name, const std::string& device, const std::string& bus,
             std::optional<std::string> type = std::nullopt) {
  const fs::path folder = root / "sys/class/tty" / name;
  fs::create_directories(folder);
  fs::create_directories(root / device);
  fs::create_directories(root / "sys/bus" / bus);
  // As in real sysfs, the bus is known from the last part of this link's target, for example
  // sys/bus/pci.
  fs::create_symlink(root / "sys/bus" / bus, root / device / "subsystem");
  fs::create_symlink(root / device, folder / "device");
  if (type) write_file(folder / "type", *type);
}

TEST(SerialPortListing, ReadsKindsAndUsbTextsFromSysfs) {
  testing::TempFolder root;
  // The USB texts lie in the folder 1-2, while the tty's device folder is 1-2/1-2:1.0/ttyUSB0, so
  // the listing must climb two levels to find them.
  const std::string usb = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
  write_file(root / usb / "idVendor", "0403");
  write_file(root / usb / "idProduct", "6001");
  write_file(root / usb / "manufacturer", "FTDI");
  write_file(root / usb / "product", "FT232R USB UART");
  write_file(root / usb / "serial", "A50285BI");
  add_tty(root.path(), "ttyUSB0", usb + "/1-2:1.0/ttyUSB0", "usb-serial");
  add_tty(root.path(), "ttyS0", "sys/devices/platform/serial8250", "platform", "0");  // a slot without a UART
  add_tty(root.path(), "ttyS1", "sys/devices/pnp0/00:04", "pnp", "4");
  add_tty(root.path(), "ttyS4", "sys/devices/pci0000:00/0000:00:1c.0/0000:03:00.0", "pci", "4");
  add_tty(root.path(), "ttyHS0", "sys/devices/platform/soc/bluetooth/serial0-0", "serial");
  fs::create_directories(root / "sys/class/tty/tty0");  // a virtual console: no device
  fs::create_directories(root / "sys/class/tty/ptmx");

  const auto ports = list_serial_ports(root / "sys/class/tty", "/dev");
  // Seven entries were made and three drop out: ttyS0 for its type 0, tty0 and ptmx for having no
  // device. The rest come sorted by path, not in the order they were created.
  ASSERT_EQ(ports.size(), 4u);
  EXPECT_EQ(ports[0].path, "/dev/ttyHS0");
  EXPECT_EQ(ports[0].kind, SerialPortKind::bluetooth);
  EXPECT_EQ(ports[1].path, "/dev/ttyS1");
  EXPECT_EQ(ports[1].kind, SerialPortKind::unknown);
  EXPECT_EQ(ports[2].path, "/dev/ttyS4");
  EXPECT_EQ(ports[2].kind, SerialPortKind::pci);
  EXPECT_EQ(ports[2].vid, std::nullopt);
  // The whole record is compared, so a wrong value in any field fails the test. The id files hold
  // hexadecimal text: "0403" becomes 0x0403.
  SerialPortRecord ftdi;
  ftdi.path = "/dev/ttyUSB0";
  ftdi.kind = SerialPortKind::usb;
  ftdi.vid = 0x0403;
  ftdi.pid = 0x6001;
  ftdi.product = "FT232R USB UART";
  ftdi.manufacturer = "FTDI";
  ftdi.serial_number = "A50285BI";
  EXPECT_EQ(ports[3], ftdi);

  // A missing class folder gives an empty list and not an error.
  EXPECT_TRUE(list_serial_ports(root / "missing", "/dev").empty());
}

TEST(SerialPortOpen, FailuresMapToTheirKinds) {
  testing::TempFolder folder;
  auto missing = open_serial_port((folder / "ttyUSB9").string(), 4800, 250ms);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, SerialOpenFailure::not_found);

  // The file exists and can be opened, but it is not a terminal, so the failure is a different
  // kind from not_found.
  write_file(folder / "notes.txt", "not a port");
  auto plain_file = open_serial_port((folder / "notes.txt").string(), 4800, 250ms);
  ASSERT_FALSE(plain_file.ok());
  EXPECT_EQ(plain_file.error().kind, SerialOpenFailure::other);
  EXPECT_EQ(testing::read_file_text(folder / "notes.txt"), "not a port\n") << "nothing was written to it";

  // The provider turns the same failure into a message for the user with the path in it, so the
  // wording is part of what is checked.
  const SystemSerialPorts provider;
  auto text = provider.open((folder / "ttyUSB9").string(), 4800, 250ms);
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error(), "Không thấy cổng " + (folder / "ttyUSB9").string() + " (cáp đã rút?)");
}

TEST(SerialPortOpen, PseudoTerminalThroughItsLinkExclusiveAnyRateAndHangUp) {
  if (!testing::socat_installed()) GTEST_SKIP() << "socat is not installed";
  testing::TempFolder folder;
  testing::PtyPair pair(folder.path());
  ASSERT_TRUE(pair.ready());

  const SystemSerialPorts provider;
  auto port = provider.open(pair.port(), 250'000, 250ms);  // not one of the Bnnn rates
  ASSERT_TRUE(port.ok()) << port.error();

  // The first port is still open here, so this checks that a port is held exclusively, even
  // against the same process.
  auto second = provider.open(pair.port(), 4800, 250ms);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), "Cổng " + pair.port() + " đang được ứng dụng khác dùng hoặc thiết bị không phản hồi");

  std::vector<char> buffer(64);
  const auto started = std::chrono::steady_clock::now();
  // A read that times out succeeds with zero bytes, so callers must not take an empty read for a
  // lost port. The bound of 200 ms leaves some slack below the 250 ms timeout.
  auto nothing = (*port)->read(buffer);
  ASSERT_TRUE(nothing.ok());
  EXPECT_EQ(*nothing, 0u);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms) << "a read waits for its timeout";

  pair.send("$GPHDT,1.0,T*34\r\n");
  std::string got;
  // A read may return only part of the sentence, so pieces are gathered until all 17 bytes are
  // there. The limit of 20 reads keeps a silent port from hanging the test.
  for (int i = 0; i < 20 && got.size() < 17; ++i) {
    auto read = (*port)->read(buffer);
    ASSERT_TRUE(read.ok());
    got.append(buffer.data(), *read);
  }
  EXPECT_EQ(got, "$GPHDT,1.0,T*34\r\n") << "raw: no line-end translation";

  pair.unplug();
  const auto unplugged = std::chrono::steady_clock::now();
  // Starts as a success so that the loop is entered. It reads until the hang-up shows as an error,
  // or gives up after two seconds.
  Result<std::size_t> after = std::size_t{0};
  while (after.ok() && std::chrono::steady_clock::now() - unplugged < 2s) after = (*port)->read(buffer);
  EXPECT_FALSE(after.ok()) << "a hang-up fails the read";
  EXPECT_LT(std::chrono::steady_clock::now() - unplugged, 1s);

  // Lets go of the first port, so that its exclusive hold is not what makes the next open fail.
  port = fail("closed");
  EXPECT_FALSE(provider.open(pair.port(), 4800, 250ms).ok()) << "the port is gone";
}

TEST(NetworkInfo, DefaultGatewaysFromTheRouteTable) {
  const std::string table =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
      "wlan0\t00000000\t0104A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
      "wlan0\t0004A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"
      "eth0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
      "eth0\t00000000\t0100000A\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
      "usb0\t00000000\t01002AC0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
      "tun0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0\n"
      "eth1\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"
      "broken line\n";
  // usb0 is left out, so its otherwise usable default route must be ignored.
  const std::set<std::string> up{"wlan0", "eth0", "tun0", "eth1"};
  // Little-endian hex as this machine prints it.
  EXPECT_EQ(default_gateways_from_route_table(table, up), (std::vector<Ipv4Address>{{10, 0, 0, 1}, {192, 168, 4, 1}}));
  EXPECT_TRUE(default_gateways_from_route_table("", up).empty());
}

}  // namespace
}  // namespace pelora
