// The computer's serial ports: listed from sysfs, opened by our own termios code.
//
// Users name a port by its stable /dev/serial/by-id/… link, so opening takes any path
// that leads to a terminal device: symbolic links and pseudo-terminals included.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/links/serial_ports.h"

namespace pelora {

// The serial ports under `sysfs_tty` (normally /sys/class/tty), named `device_folder`/<name>,
// sorted by name. Only ports backed by a device: virtual terminals and pseudo-terminals
// have none, and a built-in UART that the kernel registered without hardware (type 0) is
// left out. The listing reads files only; it opens no port.
std::vector<SerialPortRecord> list_serial_ports(const std::filesystem::path& sysfs_tty,
                                                const std::filesystem::path& device_folder);

// Opens `path` for this process alone (TIOCEXCL, and an exclusive flock, which holds
// against root too), raw 8N1 without flow control at any rate the driver takes; reads
// wait at most `read_timeout`. A hang-up (an unplugged adapter, a closed pseudo-terminal)
// fails the read at once.
Result<std::unique_ptr<SerialPort>, SerialOpenFailure> open_serial_port(const std::string& path, std::uint32_t baud,
                                                                        std::chrono::milliseconds read_timeout);

class SystemSerialPorts final : public SerialPortProvider {
 public:
  std::vector<SerialPortRecord> list() const override;
  Result<std::unique_ptr<SerialPort>> open(const std::string& path, std::uint32_t baud,
                                           std::chrono::milliseconds read_timeout) const override;
};

}  // namespace pelora
