// The network scan against servers on 127.0.0.1 and 127.0.0.2, with 127.0.0.2 handed in
// as the gateway: nothing here ever reaches a real network.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <filesystem>
#include <thread>

#include "app/links/link_thread.h"
#include "app/links/links_manager.h"
#include "app/links/links_status.h"
#include "app/links/network_scan.h"
#include "app/tests/fake_responder.h"
#include "core/base/owned_fd.h"
#include "core/nmea/sentence_validator.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// The two digits after `*` are the XOR, in hex, of the characters between `$` and `*`, which comes
// to 0x31 here. Edit the sentence without recomputing them and the servers below would send a bad
// checksum.
const std::string kHdt = "$GPHDT,123.4,T*31\r\n";

// A TCP server on one loopback address that treats every connection the same way.
class Server {
 public:
  using Behaviour = std::function<void(int connection, const std::atomic<bool>& closing)>;

  // The address starts zeroed, so the port is 0 and the kernel picks a free one, which
  // getsockname() then reads back. Tests therefore build their servers before the manager that is
  // given the ports.
  Server(const char* address, Behaviour behaviour) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &a.sin_addr);
    const int on = 1;
    ::setsockopt(fd_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // On failure port() stays 0 and no thread starts, which is why the destructor tests
    // joinable().
    if (::bind(fd_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_.get(), 16) != 0) return;
    socklen_t length = sizeof a;
    ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, behaviour = std::move(behaviour)] {
      std::vector<std::thread> connections;
      while (!closing_) {
        pollfd p{fd_.get(), POLLIN, 0};
        // The 20 ms limit lets the loop see `closing_` soon after it is set. A plain accept()
        // would block until another client came.
        if (::poll(&p, 1, 20) <= 0) continue;
        // Shared with the connection's thread, so the descriptor outlives this round of the loop
        // and lasts as long as the behaviour runs.
        auto connection = std::make_shared<OwnedFd>(::accept(fd_.get(), nullptr, nullptr));
        ++accepted_;
        connections.emplace_back([this, connection, behaviour] { behaviour(connection->get(), closing_); });
      }
      // A behaviour has to return once `closing` is true, or this join, and with it the
      // destructor, never ends.
      for (auto& t : connections) t.join();
    });
  }
  ~Server() {
    closing_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::uint16_t port() const { return port_; }
  int accepted() const { return accepted_; }

 private:
  OwnedFd fd_;
  std::uint16_t port_ = 0;
  std::atomic<bool> closing_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

// The scan may drop a connection while its server is still writing. MSG_NOSIGNAL turns that into
// an ignored error instead of a SIGPIPE that would end the test process.
void send_text(int fd, std::string_view text) { (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

void hold_open(const std::atomic<bool>& closing) {
  while (!closing) std::this_thread::sleep_for(5ms);
}

// Sends `bytes` every 20 ms after `delay` until the server closes.
Server::Behaviour sends(std::string bytes, std::chrono::milliseconds delay = 0ms) {
  // Captures by copy, because the behaviour runs long after this call has returned. The delay
  // counts from the accepted connection: with 300 ms, the 20 ms steps send nothing before 300 ms
  // have passed.
  return [=](int fd, const std::atomic<bool>& closing) {
    const auto from = Steady::now() + delay;
    while (!closing) {
      if (Steady::now() >= from) send_text(fd, bytes);
      std::this_thread::sleep_for(20ms);
    }
  };
}

// Hands out a fixed gateway list and records how many callers were inside default_gateways() at
// once. Two scans that overlap there raise `max_inside_` to 2.
class FixedGateways final : public NetworkInfoProvider {
 public:
  explicit FixedGateways(std::vector<Ipv4Address> gateways) : gateways_(std::move(gateways)) {}
  std::vector<Ipv4Address> default_gateways() const override {
    const int now = ++inside_;
    max_inside_ = std::max(max_inside_.load(), now);
    // Sleeping between the increment and the decrement keeps a caller inside long enough for an
    // overlapping one to be counted.
    std::this_thread::sleep_for(delay_);
    --inside_;
    return gateways_;
  }
  std::chrono::milliseconds delay_{0};
  mutable std::atomic<int> inside_{0};
  mutable std::atomic<int> max_inside_{0};

 private:
  std::vector<Ipv4Address> gateways_;
};

class NetworkScanTest : public ::testing::Test {
 protected:
  // `folder_` is declared before `store_`, so the folder exists when the database is opened in it
  // and is removed after the store is gone.
  NetworkScanTest() : store_(*open_ais_store(folder_ / "ais.sqlite3")) {}
  ~NetworkScanTest() override {
    // `context_` is null until manager() has been called.
    if (context_) context_->stop = true;
  }

  // Automatic UDP and serial links are off, so the links a test sees come from the network scan.
  // The context is kept in the fixture as well, which lets a test change the gpsd port or the
  // resolver afterwards.
  std::shared_ptr<LinksManager> manager(std::vector<std::uint16_t> tcp_ports, std::vector<std::string> extra = {}) {
    LinksConfig config;
    config.auto_udp = false;
    config.auto_serial = false;
    config.tcp_ports = std::move(tcp_ports);
    config.extra_hosts = std::move(extra);
    LinksTiming timing;
    timing.probe_window = 600ms;
    timing.tcp_read_timeout = 50ms;
    context_ = std::make_shared<LinksContext>(store_, timing);
    context_->gpsd_port = 0;
    LinksServices services;
    services.network = gateways_;
    services.start_worker = start_link_worker;
    services.network_scan = run_network_scan;
    return std::make_shared<LinksManager>(std::nullopt, std::move(config), context_, std::move(services));
  }

  // Raises `scans_running` first, as run_network_scan() counts it down again; the tests check that
  // it ends at 0. The temporary lock is released at the end of its statement, before the scan
  // starts. The scan runs on the calling thread, so its results are there on return.
  static void scan(LinksManager& links) {
    ++links.lock()->scans_running;
    run_network_scan(links);
  }

  static std::map<std::string, LinkStatus> link_statuses(LinksManager& links) {
    std::map<std::string, LinkStatus> out;
    for (auto& status : links_status_snapshot(links).links) out.emplace(status.id, status);
    return out;
  }

  testing::TempFolder folder_;
  AisStore store_;
  std::shared_ptr<FixedGateways> gateways_ = std::make_shared<FixedGateways>(std::vector<Ipv4Address>{{127, 0, 0, 2}});
  std::shared_ptr<LinksContext> context_;
};

TEST_F(NetworkScanTest, FindsWhatSendsValidSentencesAndHandsTheConnectionOver) {
  Server valid("127.0.0.1", sends(kHdt));
  Server late_on_gateway("127.0.0.2", sends(kHdt, 300ms));
  Server no_checksum("127.0.0.1", sends("$GPHDT,123.4,T\r\n"));
  Server binary("127.0.0.2", sends(std::string(64, '\xFF')));
  Server silent("127.0.0.1", [](int, const std::atomic<bool>& closing) { hold_open(closing); });
  // Declared before the server, so the server's destructor has joined the writing thread before
  // this string goes away.
  std::string watch;
  Server gpsd("127.0.0.1", [&](int fd, const std::atomic<bool>& closing) {
    char buffer[64];
    // Blocks until the client speaks, and no sentence is sent before that. The endpoint can be
    // found only if the scan sends its watch request first.
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) watch.assign(buffer, static_cast<std::size_t>(n));
    sends(kHdt)(fd, closing);
  });
  const std::uint16_t nobody = 1;  // refused at once on loopback
  auto links =
      manager({valid.port(), late_on_gateway.port(), no_checksum.port(), binary.port(), silent.port(), nobody});
  context_->gpsd_port = gpsd.port();

  const auto started = Steady::now();
  scan(*links);
  // The probe window is 600 ms. The three servers that never send a valid sentence would need 3 ×
  // 600 = 1800 ms if each used its window in turn, more than the 1500 ms allowed here.
  EXPECT_LT(Steady::now() - started, 400ms + 600ms + 500ms);
  const std::string valid_key = "tcp:127.0.0.1:" + std::to_string(valid.port());
  const std::string late_key = "tcp:127.0.0.2:" + std::to_string(late_on_gateway.port());
  const std::string gpsd_key = "gpsd:127.0.0.1:" + std::to_string(gpsd.port());
  {
    // The braces release the lock before the second scan() below, which takes it again.
    auto state = links->lock();
    std::vector<std::string> found;
    for (const auto& [key, spec] : state->found_endpoints) found.push_back(key);
    // The kernel chose the ports, so the order of the keys differs from run to run; both lists are
    // sorted before they are compared.
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected{gpsd_key, valid_key, late_key};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(state->scans_running, 0u);
    EXPECT_TRUE(state->last_scan_at.has_value());
    EXPECT_TRUE(state->handed_over_streams.empty()) << "every connection went to its link";
  }
  EXPECT_EQ(watch, "?WATCH={\"enable\":true,\"nmea\":true};\n");
  EXPECT_EQ(valid.accepted(), 1) << "the link took the probe's connection instead of connecting again";

  // The links count sentences on their own threads, so this has to wait. The size is tested first
  // because operator[] would add an empty entry for a missing key.
  ASSERT_TRUE(testing::wait_for([&] {
    auto shown = link_statuses(*links);
    return shown.size() == 3 && shown[valid_key].sentences >= 2 && shown[late_key].sentences >= 2;
  }));
  auto shown = link_statuses(*links);
  EXPECT_EQ(shown[valid_key].label, "TCP 127.0.0.1:" + std::to_string(valid.port()));
  EXPECT_EQ(shown[gpsd_key].label, "gpsd 127.0.0.1:" + std::to_string(gpsd.port()));
  EXPECT_EQ(shown[late_key].state, LinkState::connected);
  EXPECT_EQ(shown[late_key].origin, LinkOrigin::automatic);
  EXPECT_EQ(late_on_gateway.accepted(), 1);

  // A second scan leaves the endpoints that now have links alone.
  scan(*links);
  EXPECT_TRUE(testing::wait_for([&] { return no_checksum.accepted() == 2; })) << "probed again, on its own thread";
  EXPECT_EQ(valid.accepted(), 1);
}

TEST_F(NetworkScanTest, NamesAreLookedUpWithinTheirWaitAndOnlyPrivateAnswersProbed) {
  Server server("127.0.0.2", sends(kHdt));
  auto links = manager({}, {"mux.boat:" + std::to_string(server.port()), "stuck.boat", "public.example:10110"});
  std::atomic<int> lookups{0};
  context_->resolve_host = [&](const std::string& host, std::uint16_t) -> Result<std::vector<std::string>> {
    // Counted before the sleep: the stuck lookup can still be asleep when the test returns, and by
    // then `lookups` no longer exists.
    ++lookups;
    if (host == "stuck.boat") std::this_thread::sleep_for(3s);
    if (host == "mux.boat") return std::vector<std::string>{"::1", "127.0.0.2"};
    return std::vector<std::string>{"8.8.8.8"};
  };
  const auto started = Steady::now();
  scan(*links);
  // The terms add up to 3000 ms, the length of the stuck lookup's sleep, so a scan that waited for
  // it could not pass.
  EXPECT_LT(Steady::now() - started, 1500ms + 400ms + 600ms + 500ms) << "a stuck lookup is not waited for";
  EXPECT_EQ(lookups, 3);
  auto state = links->lock();
  ASSERT_EQ(state->found_endpoints.size(), 1u);
  EXPECT_EQ(state->found_endpoints.begin()->first, "tcp:127.0.0.2:" + std::to_string(server.port()));
}

TEST_F(NetworkScanTest, AThousandPortsCostNeitherThreadsNorUnboundedSockets) {
  std::vector<std::uint16_t> ports;
  for (std::uint16_t p = 1; p <= 1000; ++p) ports.push_back(p);  // nothing listens below 1024 here
  auto links = manager(ports);
  // These folders hold one entry per thread and one per open descriptor. Listing a folder opens a
  // descriptor itself, but that is in the count before the scan as well as in the samples.
  auto count = [](const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator{});
  };
  const auto threads_before = count("/proc/self/task");
  const auto fds_before = count("/proc/self/fd");
  std::atomic<bool> scanning{true};
  std::atomic<long> most_threads{0};
  std::atomic<long> most_fds{0};
  // Samples about every millisecond while the scan runs on the test's thread. `scanning` has to be
  // cleared before the join, or the loop never ends.
  std::thread watcher([&] {
    while (scanning) {
      most_threads = std::max<long>(most_threads, count("/proc/self/task"));
      most_fds = std::max<long>(most_fds, count("/proc/self/fd"));
      std::this_thread::sleep_for(1ms);
    }
  });
  scan(*links);
  scanning = false;
  watcher.join();
  EXPECT_LE(most_threads, threads_before + 1) << "only the watcher";
  EXPECT_LE(most_fds, fds_before + 64 + 4);
  EXPECT_TRUE(links->lock()->found_endpoints.empty());
}

TEST_F(NetworkScanTest, ScansNeverOverlapAndDiscoveryOffProbesNothing) {
  Server server("127.0.0.1", sends(kHdt));
  auto links = manager({server.port()});
  // The manager holds this same provider, so the delay still takes effect after manager() has
  // returned.
  gateways_->delay_ = 200ms;
  std::thread first([&] { scan(*links); });
  std::thread second([&] { scan(*links); });
  first.join();
  second.join();
  EXPECT_EQ(gateways_->max_inside_, 1);
  EXPECT_EQ(links->lock()->scans_running, 0u);

  LinksConfig off = links_config_snapshot(*links);
  off.auto_network = false;
  apply_links_config(*links, off);
  const int before = server.accepted();
  // Cleared so that the value checked below can come only from the scan that follows, which still
  // records its time with discovery off.
  links->lock()->last_scan_at.reset();
  scan(*links);
  EXPECT_EQ(server.accepted(), before);
  EXPECT_TRUE(links->lock()->last_scan_at.has_value());
  EXPECT_TRUE(links->lock()->found_endpoints.empty());
}

}  // namespace
}  // namespace pelora
