// termios2 through the kernel's own header: glibc's cfsetspeed takes only the Bnnn
// rates, and a receiver at 230400 or 460800·n must not fall back silently to another
// rate. The glibc <termios.h> cannot be included beside <asm/termbits.h>.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/base/owned_fd.h"
#include "platform/serial/system_serial_ports.h"

namespace pelora {
namespace {

// A driver may round the rate to what its divisor allows; more than this is another rate.
constexpr std::uint32_t kRateTolerancePercent = 3;

SerialOpenFailure failure_of(int error) {
  switch (error) {
    case EBUSY:
    case EWOULDBLOCK:
      return {SerialOpenFailure::in_use, std::strerror(error)};
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return {SerialOpenFailure::not_found, std::strerror(error)};
    case EACCES:
    case EPERM:
      return {SerialOpenFailure::permission, std::strerror(error)};
    default:
      return {SerialOpenFailure::other, std::strerror(error)};
  }
}

// Raw 8N1, receiver on, modem lines ignored, no flow control, reads never block.
int configure(int fd, std::uint32_t baud) {
  termios2 tio{};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return errno;
  tio.c_iflag = IGNBRK;
  tio.c_oflag = 0;
  tio.c_lflag = 0;
  tio.c_cflag = CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
  tio.c_ispeed = baud;
  tio.c_ospeed = baud;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::ioctl(fd, TCSETS2, &tio) != 0) return errno;
  termios2 applied{};
  if (::ioctl(fd, TCGETS2, &applied) != 0) return errno;
  const auto off = applied.c_ispeed > baud ? applied.c_ispeed - baud : baud - applied.c_ispeed;
  if (std::uint64_t{off} * 100 > std::uint64_t{baud} * kRateTolerancePercent) return EINVAL;
  (void)::ioctl(fd, TCFLSH, TCIOFLUSH);  // what waited in the buffers came at another rate
  return 0;
}

class TermiosPort final : public SerialPort {
 public:
  TermiosPort(OwnedFd fd, std::chrono::milliseconds read_timeout) : fd_(std::move(fd)), timeout_(read_timeout) {}
  ~TermiosPort() override {
    (void)::ioctl(fd_.get(), TIOCNXCL);
    (void)::flock(fd_.get(), LOCK_UN);
  }

  Result<std::size_t> read(std::span<char> buffer) override {
    pollfd p{fd_.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(timeout_.count()));
    if (ready < 0 && errno == EINTR) return std::size_t{0};
    if (ready < 0) return fail(std::strerror(errno));
    if (ready == 0) return std::size_t{0};
    const ssize_t n = ::read(fd_.get(), buffer.data(), buffer.size());
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return std::size_t{0};
    if (n < 0) return fail(std::strerror(errno));
    // Readable but nothing to read: the other end hung up.
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return fail(std::strerror(EIO));
    return std::size_t{0};
  }

 private:
  OwnedFd fd_;
  std::chrono::milliseconds timeout_;
};

}  // namespace

Result<std::unique_ptr<SerialPort>, SerialOpenFailure> open_serial_port(const std::string& path, std::uint32_t baud,
                                                                        std::chrono::milliseconds read_timeout) {
  // Non-blocking, so that a port waiting for its carrier cannot hold the open.
  OwnedFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return Failure{failure_of(errno)};
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Failure{failure_of(errno)};
  if (!S_ISCHR(info.st_mode) || !::isatty(fd.get())) return Failure{failure_of(ENOTTY)};
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return Failure{failure_of(errno)};
  if (::ioctl(fd.get(), TIOCEXCL) != 0) return Failure{failure_of(errno)};
  if (baud == 0) return Failure{failure_of(EINVAL)};
  if (const int error = configure(fd.get(), baud); error != 0) {
    if (error == EINVAL) {
      return Failure{
          SerialOpenFailure{SerialOpenFailure::other, std::to_string(baud) + " baud: " + std::strerror(error)}};
    }
    return Failure{failure_of(error)};
  }
  return std::unique_ptr<SerialPort>(std::make_unique<TermiosPort>(std::move(fd), read_timeout));
}

}  // namespace pelora
