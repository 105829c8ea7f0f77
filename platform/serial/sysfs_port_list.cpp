// The listing reads sysfs only. A serial library would open every built-in UART to ask
// its type, every few seconds, and opening a real port raises its DTR and RTS lines.
#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/serial/system_serial_ports.h"

namespace pelora {
namespace {

namespace fs = std::filesystem;

// Gives the first line without trailing blanks. A file that cannot be opened gives nullopt, while
// an empty one gives an empty string.
std::optional<std::string> read_attribute(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// The whole text must be hex that fits 16 bits: "0403" gives 0x0403, while "12345" overflows and
// gives nullopt.
std::optional<std::uint16_t> read_hex_attribute(const fs::path& file) {
  auto text = read_attribute(file);
  if (!text || text->empty()) return std::nullopt;
  std::uint16_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value, 16);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The USB device a port belongs to: the nearest folder above it with a vendor id.
std::optional<fs::path> usb_device_of(fs::path device) {
  std::error_code ec;
  // Checks the starting folder and then its parents, eight folders at most, and stops at the root,
  // whose parent is itself.
  for (int depth = 0; depth < 8 && device.has_relative_path(); ++depth, device = device.parent_path()) {
    if (fs::exists(device / "idVendor", ec)) return device;
  }
  return std::nullopt;
}

// The link's target ends in the subsystem's name, so a target ending in bus/usb-serial gives
// "usb-serial". Without a readable link the result is empty and matches none of the kinds.
std::string subsystem_of(const fs::path& device) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(device / "subsystem", ec);
  return ec ? std::string() : target.filename().string();
}

std::optional<SerialPortRecord> port_record(const fs::path& tty, const fs::path& device_folder) {
  std::error_code ec;
  // Resolving the links gives the real place in the device tree; the climb to the USB parent
  // depends on it.
  const fs::path device = fs::canonical(tty / "device", ec);
  if (ec) return std::nullopt;                                   // virtual: a console, a pseudo-terminal
  // A port without this attribute yields nullopt, which differs from "0", so it stays listed.
  if (read_attribute(tty / "type") == "0") return std::nullopt;  // a UART slot without a UART

  SerialPortRecord record;
  record.path = (device_folder / tty.filename()).string();
  const std::string subsystem = subsystem_of(device);
  // Tested first, so a port below a folder with a vendor id counts as usb whatever its own
  // subsystem is. If only the subsystem says usb, the ids and names stay unset.
  if (auto usb = usb_device_of(device); usb || subsystem == "usb" || subsystem == "usb-serial") {
    record.kind = SerialPortKind::usb;
    if (usb) {
      record.vid = read_hex_attribute(*usb / "idVendor");
      record.pid = read_hex_attribute(*usb / "idProduct");
      record.product = read_attribute(*usb / "product");
      record.manufacturer = read_attribute(*usb / "manufacturer");
      record.serial_number = read_attribute(*usb / "serial");
    }
  } else if (subsystem == "bluetooth" || device.string().find("/bluetooth/") != std::string::npos) {
    record.kind = SerialPortKind::bluetooth;
  } else if (subsystem == "pci") {
    record.kind = SerialPortKind::pci;
  }
  // A port that matched no branch keeps the record's default kind.
  return record;
}

}  // namespace

std::vector<SerialPortRecord> list_serial_ports(const fs::path& sysfs_tty, const fs::path& device_folder) {
  std::vector<fs::path> ttys;
  std::error_code ec;
  // The error code replaces exceptions: a folder that cannot be opened gives an empty list, and an
  // error midway keeps the entries found so far.
  for (fs::directory_iterator it(sysfs_tty, ec), end; !ec && it != end; it.increment(ec)) ttys.push_back(it->path());
  // Directory order is unspecified. The sort compares text, so ttyUSB10 comes before ttyUSB2.
  std::sort(ttys.begin(), ttys.end());
  std::vector<SerialPortRecord> ports;
  for (const auto& tty : ttys) {
    if (auto record = port_record(tty, device_folder)) ports.push_back(std::move(*record));
  }
  return ports;
}

std::vector<SerialPortRecord> SystemSerialPorts::list() const { return list_serial_ports("/sys/class/tty", "/dev"); }

Result<std::unique_ptr<SerialPort>> SystemSerialPorts::open(const std::string& path, std::uint32_t baud,
                                                            std::chrono::milliseconds read_timeout) const {
  auto port = open_serial_port(path, baud, read_timeout);
  // The typed open failure becomes plain text here, because this interface's result carries no
  // failure kind.
  if (!port) return fail(serial_open_error_text(path, port.error()));
  return std::move(port).value();
}

}  // namespace pelora
