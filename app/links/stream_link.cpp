/*
 * Keeps one TCP link going: gets a connection, reads it into the link's line state until it ends,
 * then waits and connects again. The first connection may come from the network scan; otherwise it
 * is made by resolve, connect_with_timeout and configure_stream, with send_watch added for gpsd.
 * Failures on the way travel as StreamError and get their wording in stream_error_text, while
 * read_stream words the loss of a running connection itself. lookup_host and send_watch also serve
 * the scan, so they know nothing of a link.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "app/links/link_intake.h"
#include "core/base/owned_fd.h"
#include "core/links/link_spec.h"

namespace pelora {
namespace {

constexpr std::size_t kReadBytes = 16'384;
constexpr int kKeepAliveIdleSeconds = 30;
constexpr int kKeepAliveIntervalSeconds = 10;

// Why a connection could not be made, in the words the link shows.
struct StreamError {
  // Failures the user can tell apart have their own kind and need no text; the rest show the
  // system's.
  enum Kind { not_found, refused, timed_out, other } kind = other;
  std::string text;  // the system's text, for `other`
};

std::string stream_error_text(const std::string& host, const std::string& endpoint, const StreamError& error) {
  switch (error.kind) {
    case StreamError::not_found:
      return "Không tìm thấy máy " + host;
    case StreamError::refused:
      return endpoint + " từ chối kết nối (chưa bật máy chủ NMEA?)";
    case StreamError::timed_out:
      return "Hết thời gian kết nối tới " + endpoint;
    case StreamError::other:
      break;
  }
  return "Không kết nối được " + endpoint + ": " + error.text;
}

StreamError from_errno(int error) {
  if (error == ECONNREFUSED) return {StreamError::refused, {}};
  // A socket call that runs out of time under a set timeout reports EAGAIN, so it counts as a
  // timeout too.
  if (error == ETIMEDOUT || error == EAGAIN || error == EWOULDBLOCK) return {StreamError::timed_out, {}};
  return {StreamError::other, std::strerror(error)};
}

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

std::optional<Address> numeric_address(const std::string& text, std::uint16_t port) {
  // Zeroed as a whole, so that fields not set below, such as the IPv6 scope, stay 0. The family is
  // written only once the text has parsed; connect_with_timeout takes the socket's family from it.
  Address a;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&a.storage);
  if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    a.length = sizeof(sockaddr_in);
    return a;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
  if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    a.length = sizeof(sockaddr_in6);
    return a;
  }
  return std::nullopt;
}

// IPv4 addresses first, each family in the resolver's order; the first one wins.
Result<Address, StreamError> resolve(const LinksContext& context, const std::string& host, std::uint16_t port) {
  auto found = lookup_host(context, host, port);
  // A lookup that failed keeps its own text; one that worked but gave no usable address ends as
  // not_found below.
  if (!found) return Failure{StreamError{StreamError::other, found.error()}};
  std::optional<Address> v6;
  for (const auto& text : *found) {
    auto address = numeric_address(text, port);
    if (!address) continue;
    // Returns at the first IPv4 address, while an IPv6 one is only remembered: from one IPv6
    // address followed by two IPv4 ones, the first IPv4 one is taken.
    if (address->storage.ss_family == AF_INET) return *address;
    if (!v6) v6 = address;
  }
  if (v6) return *v6;
  return Failure{StreamError{StreamError::not_found, {}}};
}

Result<OwnedFd, StreamError> connect_with_timeout(const Address& address, std::chrono::milliseconds timeout) {
  OwnedFd fd(::socket(address.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return Failure{from_errno(errno)};
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
    // EINPROGRESS is the normal answer of a non-blocking connect; its outcome is awaited by poll
    // below.
    if (errno != EINPROGRESS) return Failure{from_errno(errno)};
    pollfd p{fd.get(), POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready == 0) return Failure{StreamError{StreamError::timed_out, {}}};
    if (ready < 0) return Failure{from_errno(errno)};
    // poll also reports a failed connect as ready, so only SO_ERROR tells whether the connection
    // stands.
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) return Failure{from_errno(error)};
  }
  // Still non-blocking: the caller has to pass it through configure_stream before read_stream uses
  // it.
  return fd;
}

// Blocking reads under a receive timeout (the connection may come from a non-blocking
// connect or probe), no send coalescing, keep-alive probes; the first failure's errno.
int configure_stream(int fd, std::chrono::milliseconds read_timeout) {
  // Only the non-blocking flag is cleared and the others are kept. If it stayed, recv would ignore
  // the receive timeout and return at once, and read_stream would spin.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  const auto ms = read_timeout.count();
  // 1500 ms becomes 1 s and 500,000 µs. The timeout must be above zero, since zero means no limit
  // and a quiet connection would then keep read_stream from seeing a stop.
  timeval timeout{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
  const int on = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) return errno;
  if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) return errno;
  if (::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) return errno;
  // The first keep-alive probe goes out after 30 s of quiet and further ones every 10 s; how many
  // may go unanswered is left to the system's setting.
  if (::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleSeconds, sizeof(int)) != 0) return errno;
  if (::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalSeconds, sizeof(int)) != 0) return errno;
  return 0;
}

// Reads until a stop flag (no message) or until the connection ends (its message).
std::optional<std::string> read_stream(LinkRun& run, int fd, const std::string& endpoint) {
  std::vector<char> buffer(kReadBytes);
  const auto idle_limit = run.inputs.context->timing.stream_idle_timeout;
  // Starts at the beginning of reading, so a connection that never sends anything is also ended
  // after the idle limit.
  auto last_byte = std::chrono::steady_clock::now();
  for (;;) {
    // Looked at before each read, so a stop on a quiet connection is noticed after one receive
    // timeout at most.
    if (run.stopping()) return std::nullopt;
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n < 0) {
      // Saved first, as later calls may change errno.
      const int error = errno;
      // The receive timeout arrives as EAGAIN or EWOULDBLOCK. It is not a loss, so control goes on
      // to the idle check below.
      if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
        return "Mất kết nối " + endpoint + ": " + std::strerror(error);
      }
    } else if (n == 0) {
      return endpoint + " đã đóng kết nối";
    } else {
      last_byte = std::chrono::steady_clock::now();
      const auto counts = feed_link_bytes(run.lines, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
      // Only sentences reset the delays: a server that accepts and then closes without sending one
      // is not tried again at the shortest delay each time.
      if (counts.sentences > 0) run.backoff.reset();
    }
    if (std::chrono::steady_clock::now() - last_byte >= idle_limit) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(idle_limit).count();
      return "Không có dữ liệu từ " + endpoint + " trong " + std::to_string(seconds) + " giây, đang kết nối lại";
    }
  }
}

Result<std::vector<std::string>> system_lookup(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  // Without a socket type, getaddrinfo could list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  // An unknown name is an answer, not a failure: the empty list becomes not_found in resolve,
  // while other errors keep the system's text.
  if (rc == EAI_NONAME || rc == EAI_NODATA) return std::vector<std::string>{};
  if (rc != 0) return fail(rc == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(rc));
  std::vector<std::string> addresses;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* bytes = a->ai_family == AF_INET
                            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                            : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
    // Entries of other families are skipped, so the pointer above is only read for the two it
    // fits.
    if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) && ::inet_ntop(a->ai_family, bytes, text, sizeof text)) {
      addresses.emplace_back(text);
    }
  }
  ::freeaddrinfo(found);
  return addresses;
}

}  // namespace

Result<std::vector<std::string>> lookup_host(const LinksContext& context, const std::string& host, std::uint16_t port) {
  // A resolver set in the context replaces the system's entirely; there is no falling back from
  // one to the other.
  return context.resolve_host ? context.resolve_host(host, port) : system_lookup(host, port);
}

// The whole request; MSG_NOSIGNAL, so a gpsd that went away fails the send only.
int send_watch(int fd) {
  std::string_view rest = kGpsdWatchRequest;
  while (!rest.empty()) {
    // send may take only part of the request, so the loop goes on with the rest.
    const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Turned into an error, since going on without progress could loop forever.
    if (n == 0) return EPIPE;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Each round starts with no connection and ends with it closed and the line state reset, so
// nothing carries over but the retry delays. Returns only on a stop, seen by the loop, by a retry
// wait or by read_stream.
void run_stream_link(LinkRun& run, const std::string& host, std::uint16_t port, bool gpsd) {
  const LinksContext& context = *run.inputs.context;
  LinkShared& link = *run.inputs.link;
  const std::string endpoint = endpoint_text(host, port);
  while (!run.stopping()) {
    OwnedFd connection;
    if (run.inputs.stream) {
      // The network scan's connection, used once: its watch request was already sent.
      HandedOverStream handed = std::move(*run.inputs.stream);
      // Emptied, so that the next round makes a connection of its own.
      run.inputs.stream.reset();
      connection = std::move(handed.connection);
      (void)configure_stream(connection.get(), context.timing.tcp_read_timeout);
      set_link_state(link, LinkState::connected, endpoint);
      // The bytes the probe has read come before anything still in the socket, so they must be fed
      // before read_stream; a line cut off at their end is then completed by its first read.
      if (feed_link_bytes(run.lines, handed.bytes).sentences > 0) run.backoff.reset();
    } else {
      set_link_connecting(link, endpoint);
      auto address = resolve(context, host, port);
      // A failed lookup is wrapped as a failed connect, so both are reported and retried in one
      // place.
      auto connected = address ? connect_with_timeout(*address, context.timing.tcp_connect_timeout)
                               : Result<OwnedFd, StreamError>(Failure{address.error()});
      if (!connected) {
        if (!run.retry(stream_error_text(host, endpoint, connected.error()))) return;
        continue;
      }
      connection = std::move(connected).value();
      int error = configure_stream(connection.get(), context.timing.tcp_read_timeout);
      // Sent only after the socket has been made blocking, so a full send buffer makes send wait
      // instead of fail.
      if (error == 0 && gpsd) error = send_watch(connection.get());
      if (error != 0) {
        // Closed before the retry wait, so the server does not keep a connection nobody reads.
        connection.reset();
        if (!run.retry(stream_error_text(host, endpoint, from_errno(error)))) return;
        continue;
      }
      // Shown as connected only once the options are set and, for gpsd, the request has gone out.
      set_link_state(link, LinkState::connected, endpoint);
    }

    auto message = read_stream(run, connection.get(), endpoint);
    ::shutdown(connection.get(), SHUT_RDWR);
    connection.reset();
    // Drops a half line before the next connection can add to it.
    reset_line_state(run.lines);
    // No message means that a stop flag ended the reading, so the link is not marked as lost.
    if (!message) return;
    mark_link_lost(link, std::move(message));
    if (!run.retry()) return;
  }
}

}  // namespace pelora
