// The serial ports the computer has, which of them look like the USB-serial adapter of
// an NMEA device, and the interface through which they are listed and opened. The
// listing and opening live behind SerialPortProvider so that tests, and computers
// without a serial library, can stand in for the system's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace pelora {

enum class SerialPortKind { usb, bluetooth, pci, unknown };

std::string_view serial_port_kind_text(SerialPortKind kind);

struct SerialPortRecord {
  std::string path;
  SerialPortKind kind = SerialPortKind::unknown;
  std::optional<std::uint16_t> vid;  // USB ports only, as all the texts below
  std::optional<std::uint16_t> pid;
  std::optional<std::string> product;
  std::optional<std::string> manufacturer;
  std::optional<std::string> serial_number;

  bool operator==(const SerialPortRecord&) const = default;
};

// A port opened for exclusive use; closed when destroyed.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Up to buffer.size() bytes; returns within the read timeout given at opening, with 0
  // bytes when nothing came. An error text when the port is gone or failed.
  virtual Result<std::size_t> read(std::span<char> buffer) = 0;
};

// Stateless; shared by the links manager (listing) and the serial workers (opening).
class SerialPortProvider {
 public:
  virtual ~SerialPortProvider() = default;
  // In the system's order; a listing failure gives an empty list.
  virtual std::vector<SerialPortRecord> list() const = 0;
  // 8 data bits, no parity, one stop bit, no flow control; the Vietnamese text of the
  // failure otherwise.
  virtual Result<std::unique_ptr<SerialPort>> open(const std::string& path, std::uint32_t baud,
                                                   std::chrono::milliseconds read_timeout) const = 0;
};

// Why a port could not be opened, as the system said it.
struct SerialOpenFailure {
  enum Kind { in_use, not_found, permission, other } kind = other;
  std::string description;  // the system's text, shown for `other`
};

// The Vietnamese text a link shows for a failed open of `path`.
std::string serial_open_error_text(std::string_view path, const SerialOpenFailure& failure);

// The part of a path after its last "/" or "\", in ASCII lower case.
std::string serial_port_name(std::string_view path);

// False for the system's own ports that never carry NMEA (debug console, incoming
// Bluetooth); these are neither shown nor linked.
bool port_name_allowed(std::string_view path);

// Whether a port gets an automatic link: USB ports, and ports of unknown or PCI kind whose
// name says USB-serial; never Bluetooth.
bool is_usb_serial_candidate(const SerialPortRecord& port);

}  // namespace pelora
