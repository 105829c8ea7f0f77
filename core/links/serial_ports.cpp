/*
 * Words port kinds and open failures, and judges from a port's name and kind whether it may be
 * used and whether it gets an automatic link. Name tests go through serial_port_name, so they
 * ignore directories and ASCII case.
 */
#include "core/links/serial_ports.h"

#include <array>

namespace pelora {

std::string_view serial_port_kind_text(SerialPortKind kind) {
  switch (kind) {
    case SerialPortKind::usb:
      return "usb";
    case SerialPortKind::bluetooth:
      return "bluetooth";
    case SerialPortKind::pci:
      return "pci";
    case SerialPortKind::unknown:
      return "unknown";
  }
  return "unknown";
}

std::string serial_open_error_text(std::string_view path, const SerialOpenFailure& failure) {
  const std::string port(path);
  switch (failure.kind) {
    case SerialOpenFailure::in_use:
      return "Cổng " + port + " đang được ứng dụng khác dùng hoặc thiết bị không phản hồi";
    case SerialOpenFailure::not_found:
      return "Không thấy cổng " + port + " (cáp đã rút?)";
    case SerialOpenFailure::permission:
      return "Không có quyền mở cổng " + port;
    case SerialOpenFailure::other:
      // Leaves the switch for the one message that includes the system's description.
      break;
  }
  return "Không mở được cổng " + port + ": " + failure.description;
}

std::string serial_port_name(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  for (char& c : name) {
    // Changes ASCII letters only, independent of locale, so the bytes of UTF-8 characters stay as
    // they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

bool port_name_allowed(std::string_view path) {
  const std::string name = serial_port_name(path);
  return name.find("debug-console") == std::string::npos && name.find("bluetooth-incoming-port") == std::string::npos;
}

bool is_usb_serial_candidate(const SerialPortRecord& port) {
  // Refusals come before any acceptance, so a forbidden name loses even when the kind is usb.
  if (!port_name_allowed(port.path) || port.kind == SerialPortKind::bluetooth) return false;
  const std::string name = serial_port_name(port.path);
  // Catches Bluetooth ports the system lists under another kind.
  if (name.find("bluetooth") != std::string::npos) return false;
  if (port.kind == SerialPortKind::usb) return true;
  // Markers must be lower case to match the lowered name. They may stand anywhere in it:
  // "cu.usbserial-1420" matches, while "COM3" of unknown kind does not.
  constexpr std::array<std::string_view, 6> kMarkers{"usbserial", "usbmodem", "slab", "wchusb", "ttyusb", "ttyacm"};
  for (auto marker : kMarkers) {
    if (name.find(marker) != std::string::npos) return true;
  }
  return false;
}

}  // namespace pelora
