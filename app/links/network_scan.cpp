/*
 * Turns the configured ports and hosts into found endpoints in three steps. scan_inputs copies the
 * settings under the manager's lock; probe_network then looks up names and runs a Prober without
 * it, so that slow hosts do not hold up other users of the state; run_network_scan finally locks
 * again, checks the settings once more and stores each endpoint with its open connection. The
 * lookup threads share a ResolveQueue with the scan, which can stop listening and go on while a
 * late thread finishes by itself.
 */
#include "app/links/network_scan.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <set>

#include "app/links/link_intake.h"
#include "app/links/link_thread.h"
#include "core/links/scan_candidates.h"
#include "core/nmea/line_splitter.h"
#include "core/nmea/sentence_validator.h"

namespace pelora {
namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Sockets open at once. Probes of closed ports end at once and silent hosts after the
// connect timeout, so even a long list takes seconds.
constexpr std::size_t kProbesInFlight = 64;
// Lookup threads alive at once in the whole process, stuck ones from earlier scans
// included: a broken resolver must not pile threads up scan after scan.
constexpr int kResolveThreads = 4;
// One wait for all the names together, not for each.
constexpr milliseconds kResolveWait{1500};
constexpr std::size_t kProbeReadBytes = 4096;
// Tested after a read has been added, so a probe can hold up to 65,536 + 4,096 = 69,632 bytes.
constexpr std::size_t kProbeBytesLimit = 65'536;
// The longest poll, so that the application's stop is seen while probes wait.
constexpr milliseconds kPollSlice{100};

// Raised by the scan before it starts a thread, and lowered by the thread as it ends, or by the
// scan when the start fails.
std::atomic<int> resolve_threads_alive{0};

struct ResolveResult {
  std::vector<Ipv4Address> addresses;
  // With a port the addresses become fixed address and port pairs; without one they join the plain
  // hosts.
  std::optional<std::uint16_t> port;
};

// Between the scan and its lookup threads; a thread holds it for as long as it runs.
struct ResolveQueue {
  // Guards every other field of the queue.
  std::mutex mutex;
  std::condition_variable answered_cv;
  std::deque<HostToResolve> pending;
  std::vector<ResolveResult> results;
  // Counts finished lookups, also those that failed or gave no address; the scan's wait compares
  // it with the number of names.
  std::size_t answered = 0;
  // Cleared when the scan stops waiting: from then on threads take no more names and drop late
  // results.
  bool listening = true;
};

// Takes one name at a time until none is left or the scan has stopped listening. The lookup runs
// outside the mutex, so a stuck one holds up neither the other threads nor the scan.
void resolve_names(const std::shared_ptr<ResolveQueue>& queue, const std::shared_ptr<LinksContext>& context) {
  for (;;) {
    HostToResolve name;
    {
      std::lock_guard lock(queue->mutex);
      if (!queue->listening || queue->pending.empty()) break;
      name = std::move(queue->pending.front());
      queue->pending.pop_front();
    }
    // A failed lookup is still handed in, with no addresses; if it did not count as answered, the
    // scan would sit out the whole wait.
    ResolveResult result{{}, name.port};
    if (auto found = lookup_host(*context, name.host, name.port.value_or(0))) {
      for (const auto& text : *found) {
        // Text that is not an IPv4 address is left out, since the probes open IPv4 sockets only.
        if (auto address = parse_ipv4(text)) result.addresses.push_back(*address);
      }
    }
    {
      std::lock_guard lock(queue->mutex);
      if (queue->listening) queue->results.push_back(std::move(result));
      ++queue->answered;
    }
    queue->answered_cv.notify_all();
  }
  --resolve_threads_alive;
}

// The names' addresses, in the order their answers came, within the wait.
std::vector<ResolveResult> resolve_extra_hosts(std::vector<HostToResolve> names,
                                               const std::shared_ptr<LinksContext>& context) {
  if (names.empty()) return {};
  auto queue = std::make_shared<ResolveQueue>();
  const std::size_t total = names.size();
  queue->pending.assign(std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
  std::size_t started = 0;
  // At most one thread for each name, within the process limit: ten names with no other lookup
  // alive get four threads, which share the queue.
  while (started < total) {
    // The place is taken before it is checked, so scans cannot both pass on the same free one:
    // with three alive the count becomes 4 and the thread may start, with four it becomes 5 and is
    // taken back.
    if (++resolve_threads_alive > kResolveThreads) {
      --resolve_threads_alive;
      break;
    }
    // The thread owns its share of the queue and the context, so both outlive this function when a
    // lookup overruns the wait.
    if (!start_named_thread("ais-resolve", [queue, context] { resolve_names(queue, context); })) {
      --resolve_threads_alive;
      break;
    }
    ++started;
  }
  std::unique_lock lock(queue->mutex);
  // With no thread started nobody would answer, so the wait is skipped and the names are left out
  // of this scan.
  if (started > 0) {
    queue->answered_cv.wait_for(lock, kResolveWait, [&] { return queue->answered == total; });
  }
  // Set while the mutex is held, so no late thread touches the results once they are moved out.
  queue->listening = false;
  return std::move(queue->results);
}

sockaddr_in socket_address(const ScanCandidate& candidate) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(candidate.port);
  // Only the port is converted to network order; the address bytes are copied as they stand, so
  // the candidate must hold the first octet first.
  std::copy(candidate.address.begin(), candidate.address.end(), reinterpret_cast<std::uint8_t*>(&address.sin_addr));
  return address;
}

struct ProbeSuccess {
  ScanCandidate candidate;
  OwnedFd connection;
  std::string bytes;
};

struct Probe {
  ScanCandidate candidate;
  OwnedFd fd;
  bool connected = false;
  // At first the limit for connecting; on_connected replaces it with the end of the listening
  // window.
  Steady::time_point deadline;
  std::string bytes;
  nmea::LineSplitter splitter;
};

// The probes of one scan, a bounded number in flight, all on the calling thread.
class Prober {
 public:
  Prober(const LinksContext& context, std::vector<ScanCandidate> candidates)
      : context_(context), queue_(candidates.begin(), candidates.end()) {}

  // Keeps up to the allowed number of probes going until the queue and the active list are both
  // empty. On a stop it returns what was found so far. Successes come in the order hosts answer,
  // so they are sorted to give an order that does not depend on timing.
  std::vector<ProbeSuccess> run() {
    while ((!queue_.empty() || !active_.empty()) && !context_.stop.load()) {
      while (active_.size() < kProbesInFlight && !queue_.empty()) {
        const ScanCandidate candidate = queue_.front();
        queue_.pop_front();
        // A candidate that start drops takes no place in active_, so this loop simply goes on to
        // the next.
        start(candidate);
      }
      wait_and_step();
    }
    std::sort(found_.begin(), found_.end(),
              [](const ProbeSuccess& a, const ProbeSuccess& b) { return a.candidate < b.candidate; });
    return std::move(found_);
  }

 private:
  void start(const ScanCandidate& candidate) {
    // Addresses outside the private ranges are dropped before a socket is opened.
    if (!is_private_ipv4(candidate.address)) return;
    auto probe = std::make_unique<Probe>();
    probe->candidate = candidate;
    probe->fd = OwnedFd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!probe->fd) return;
    const sockaddr_in address = socket_address(candidate);
    probe->deadline = Steady::now() + context_.timing.probe_connect_timeout;
    // A non-blocking connect may finish at once; otherwise EINPROGRESS means that poll will report
    // the outcome as an event on the socket.
    if (::connect(probe->fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      if (!on_connected(*probe)) return;
    } else if (errno != EINPROGRESS) {
      return;
    }
    active_.push_back(std::move(probe));
  }

  bool on_connected(Probe& probe) {
    probe.connected = true;
    probe.deadline = Steady::now() + context_.timing.probe_window;
    // A gpsd does not stream its data until asked, so the request goes out before listening; if it
    // cannot be sent, the probe is over.
    return probe.candidate.kind != ScanKind::gpsd || send_watch(probe.fd.get()) == 0;
  }

  // False when the probe is over (found or failed).
  bool step(Probe& probe, short events) {
    if (!probe.connected) {
      int error = 0;
      socklen_t length = sizeof error;
      // An event on a connecting socket may mean success or failure; only an SO_ERROR of 0 means
      // connected.
      if (::getsockopt(probe.fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
      return on_connected(probe);
    }
    if (!(events & (POLLIN | POLLHUP | POLLERR))) return true;
    char buffer[kProbeReadBytes];
    const ssize_t n = ::recv(probe.fd.get(), buffer, sizeof buffer, 0);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (n == 0) return false;
    const std::string_view chunk(buffer, static_cast<std::size_t>(n));
    probe.bytes.append(chunk);
    // The splitter belongs to the probe and lives across reads, so a sentence cut in two by recv
    // is still recognised.
    for (const auto& line : nmea::split_lines(probe.splitter, chunk)) {
      const auto validated = nmea::validate_sentence(line);
      if (validated && validated->checksum == nmea::ChecksumState::valid) {
        found(probe);
        return false;
      }
    }
    return probe.bytes.size() <= kProbeBytesLimit;
  }

  void found(Probe& probe) { found_.push_back({probe.candidate, std::move(probe.fd), std::move(probe.bytes)}); }

  void wait_and_step() {
    if (active_.empty()) return;
    std::vector<pollfd> polled;
    auto next_deadline = active_.front()->deadline;
    for (const auto& probe : active_) {
      // Writability reports the end of a connect, readability the arrival of data.
      polled.push_back({probe->fd.get(), static_cast<short>(probe->connected ? POLLIN : POLLOUT), 0});
      next_deadline = std::min(next_deadline, probe->deadline);
    }
    // Rounded up, so that 0.4 ms left becomes a 1 ms poll and not a run of zero-length ones. A
    // deadline already past gives 0, and one 2 s away is cut to 100 ms.
    const auto wait =
        std::clamp(std::chrono::ceil<milliseconds>(next_deadline - Steady::now()), milliseconds(0), kPollSlice);
    if (::poll(polled.data(), polled.size(), static_cast<int>(wait.count())) < 0) {
      for (auto& p : polled) p.revents = 0;  // interrupted: only the deadlines move on
    }
    const auto now = Steady::now();
    std::vector<std::unique_ptr<Probe>> still;
    for (std::size_t i = 0; i < active_.size(); ++i) {
      auto& probe = active_[i];
      // polled[i] belongs to active_[i], so active_ must not change between building the list and
      // this loop. Events are handled before the deadline is tested: a sentence that arrives at
      // the last moment still counts, and a probe that has just connected is judged by its new,
      // later deadline.
      const bool goes_on = polled[i].revents == 0 || step(*probe, polled[i].revents);
      if (goes_on && probe->fd && now < probe->deadline) still.push_back(std::move(probe));
    }
    active_ = std::move(still);
  }

  const LinksContext& context_;
  std::deque<ScanCandidate> queue_;
  std::vector<std::unique_ptr<Probe>> active_;
  std::vector<ProbeSuccess> found_;
};

// What the scan copies from the manager at its start.
struct ScanInputs {
  bool discovery = false;
  std::vector<std::uint16_t> tcp_ports;
  std::vector<std::string> extra_hosts;
  std::set<std::string> running_keys;
};

ScanInputs scan_inputs(LinksManager& manager) {
  auto state = manager.lock();
  const LinksConfig& config = state->config;
  ScanInputs inputs{config.auto_connect && config.auto_network, config.tcp_ports, config.extra_hosts, {}};
  for (const auto& [key, running] : state->links) inputs.running_keys.insert(key);
  return inputs;
}

std::vector<ProbeSuccess> probe_network(LinksManager& manager, ScanInputs inputs) {
  const auto& network = manager.services().network;
  ExtraHosts extra = sort_extra_hosts(inputs.extra_hosts);
  CandidateInputs candidates;
  candidates.tcp_ports = std::move(inputs.tcp_ports);
  candidates.gateways = network ? network->default_gateways() : std::vector<Ipv4Address>{};
  candidates.hosts = std::move(extra.hosts);
  candidates.pairs = std::move(extra.pairs);
  for (auto& result : resolve_extra_hosts(std::move(extra.names), manager.shared_context())) {
    for (const auto& address : result.addresses) {
      if (result.port) {
        candidates.pairs.emplace_back(address, *result.port);
      } else {
        candidates.hosts.push_back(address);
      }
    }
  }
  candidates.gpsd_port = manager.context().gpsd_port;
  candidates.running_keys = std::move(inputs.running_keys);
  return Prober(manager.context(), build_scan_candidates(candidates)).run();
}

}  // namespace

void run_network_scan(LinksManager& manager) {
  // Held for the whole scan and taken before the state lock, which is taken and released within
  // it; keep that order.
  std::lock_guard scan_lock(manager.scan_lock());
  ScanInputs inputs = scan_inputs(manager);
  std::vector<ProbeSuccess> found;
  // With discovery off nothing is probed, but the steps below still lower the count and record the
  // end.
  if (inputs.discovery) found = probe_network(manager, std::move(inputs));

  auto state = manager.lock();
  // The settings may have changed while the probes ran; if so, everything found is dropped.
  if (state->config.auto_connect && state->config.auto_network) {
    for (auto& success : found) {
      LinkSpec spec = scan_candidate_spec(success.candidate);
      std::string key = link_key(spec);
      // running_keys was only a snapshot, so a link with this key may have started since.
      if (state->links.contains(key)) continue;  // the connection closes with `found`
      // The endpoint and its stream go in under the same key, both before the reconcile_links call
      // below.
      state->found_endpoints.insert_or_assign(key, std::move(spec));
      state->handed_over_streams.insert_or_assign(
          key, HandedOverStream{std::move(success.connection), std::move(success.bytes)});
    }
  }
  if (state->scans_running > 0) --state->scans_running;
  // The manager's clock times the interval to the next scan; last_scan_at keeps the system time
  // beside it.
  state->last_network_scan = manager.context().clock.now();
  state->last_scan_at = system_now();
  reconcile_links(manager, *state);
}

}  // namespace pelora
