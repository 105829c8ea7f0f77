#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "app/links/link_intake.h"
#include "core/base/owned_fd.h"

namespace pelora {
namespace {

constexpr std::size_t kDatagramBytes = 65'536;
// Datagrams already waiting are taken together, so that a burst costs one store
// transaction instead of one per sentence.
constexpr int kDatagramsPerBatch = 256;
// Room for about a second of a busy multiplexer while the store is busy (a checkpoint);
// the system may grant less, which only shortens that margin.
constexpr int kReceiveBufferBytes = 1 << 20;

std::string open_error_text(std::uint16_t port, int error) {
  const std::string p = std::to_string(port);
  if (error == EACCES || error == EPERM) return "Không có quyền mở cổng UDP " + p;
  if (error == EADDRINUSE) {
    return "Cổng UDP " + p +
           " đang bị một ứng dụng khác chiếm riêng (không cho dùng chung). Hãy tắt ứng dụng đó hoặc chọn cổng khác.";
  }
  return "Không mở được cổng UDP " + p + ": " + std::strerror(error);
}

// The socket, or the errno of the step that failed.
Result<OwnedFd, int> open_udp_socket(const LinksContext& context, std::uint16_t port) {
  OwnedFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd) return Failure{errno};
  const int on = 1;
  if (::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return Failure{errno};
  if (::setsockopt(fd.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) return Failure{errno};
  (void)::setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (::inet_pton(AF_INET, context.udp_bind_address.c_str(), &address.sin_addr) != 1) return Failure{EINVAL};
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return Failure{errno};
  const auto ms = context.timing.udp_read_timeout.count();
  timeval timeout{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
  if (::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) return Failure{errno};
  return fd;
}

// No datagram waiting (the read timeout or the end of a batch) or an interrupted call is
// no failure; an ICMP error queued on the socket is dropped by reading it.
bool is_receive_failure(int error) {
  return error != 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR && error != ECONNRESET;
}

void take_datagram(LinkRun& run, std::string_view bytes, std::vector<std::string>& lines) {
  auto split = nmea::split_lines(run.lines.splitter, bytes);
  lines.insert(lines.end(), std::make_move_iterator(split.begin()), std::make_move_iterator(split.end()));
  // A sentence at the very end of a datagram often comes without a line end.
  if (!run.lines.splitter.discarding() && nmea::ends_with_checksum(run.lines.splitter.partial_line())) {
    lines.push_back(run.lines.splitter.take_partial_line());
  }
}

}  // namespace

void run_udp_link(LinkRun& run, std::uint16_t port) {
  std::vector<char> buffer(kDatagramBytes);
  while (!run.inputs.context->stop.load()) {
    auto socket = open_udp_socket(*run.inputs.context, port);
    if (!socket) {
      if (!run.retry(open_error_text(port, socket.error())) || run.inputs.stop->load()) return;
      continue;
    }
    set_link_state(*run.inputs.link, LinkState::listening, "0.0.0.0:" + std::to_string(port));
    if (run.inputs.stop->load()) return;

    std::optional<std::string> failure;
    while (!run.stopping()) {
      // Only a failed receive ends the socket. Its errno is taken at once: handling the
      // lines leaves errno at whatever the store's file calls last met (SQLite naming a
      // temporary file for a large savepoint journal leaves ENOENT), no failure of the
      // socket.
      int receive_error = 0;
      std::vector<std::string> lines;
      for (int taken = 0; taken < kDatagramsPerBatch; ++taken) {
        const ssize_t n = ::recv(socket->get(), buffer.data(), buffer.size(), taken == 0 ? 0 : MSG_DONTWAIT);
        if (n < 0) {
          receive_error = errno;
          break;
        }
        take_datagram(run, std::string_view(buffer.data(), static_cast<std::size_t>(n)), lines);
      }
      if (process_lines(run.lines, lines).sentences > 0) run.backoff.reset();
      if (!is_receive_failure(receive_error)) continue;
      failure = "Lỗi nhận UDP " + std::to_string(port) + ": " + std::strerror(receive_error);
      break;
    }
    if (!failure) return;
    socket->reset();
    reset_line_state(run.lines);
    mark_link_lost(*run.inputs.link, std::move(failure));
    if (!run.retry()) return;
  }
}

}  // namespace pelora
