#include "app/links/links_supervisor.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/tests/links_fakes.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

// The supervisor on the test's thread, on a clock that only its pauses move: every pause
// first lets the test look at the state the cycle left (at the cycle's time), then moves
// the clock on by the pause. A network scan the supervisor starts ends before the clock
// moves, so each run is the same whatever the machine's load.
class SupervisorRun {
 public:
  using Look = std::function<void(milliseconds at)>;

  SupervisorRun(const AisStore& store, LinksConfig config, testing::FakeWorkers& workers,
                std::shared_ptr<const SerialPortProvider> ports = nullptr, milliseconds scan_takes = 0ms) {
    LinksServices services;
    services.serial_ports = std::move(ports);
    services.start_worker = workers.starter();
    services.network_scan = [this, scan_takes](LinksManager& manager) {
      scans_.push_back(elapsed());
      elapsed_ += scan_takes.count();
      auto state = manager.lock();
      --state->scans_running;
      state->last_network_scan = manager.context().clock.now();
    };
    auto context = std::make_shared<LinksContext>(store, LinksTiming{});
    context->clock.now = [this] { return start_ + milliseconds(elapsed_.load()); };
    context->clock.sleep = [this](milliseconds pause) { pause_for(pause); };
    manager_ = std::make_shared<LinksManager>(std::nullopt, std::move(config), std::move(context), std::move(services));
  }

  // Runs the supervisor until the clock reaches `until`, looking after every cycle.
  void run(milliseconds until, Look look) {
    until_ = until;
    look_ = std::move(look);
    supervise_links(manager_);
  }

  LinksManager& manager() { return *manager_; }
  milliseconds elapsed() const { return milliseconds(elapsed_.load()); }
  // When each scan started.
  const std::vector<milliseconds>& scans() const { return scans_; }

 private:
  void pause_for(milliseconds pause) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (manager_->lock()->scans_running != 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    look_(elapsed());
    elapsed_ += pause.count();
    if (elapsed() > until_) manager_->context().stop.store(true);
  }

  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<std::int64_t> elapsed_{0};
  milliseconds until_{0};
  Look look_;
  std::vector<milliseconds> scans_;  // written by the scan thread while the supervisor waits
  std::shared_ptr<LinksManager> manager_;
};

ManualSource network_source(SourceKind kind, std::string host, std::uint16_t port) {
  ManualSource source;
  source.kind = kind;
  source.host = std::move(host);
  source.port = port;
  return source;
}

class LinksSupervisorTest : public ::testing::Test {
 protected:
  LinksSupervisorTest() : store_(*open_ais_store(folder_ / "ais.sqlite3")) {}

  testing::TempFolder folder_;
  AisStore store_;
  testing::FakeWorkers workers_;
};

TEST_F(LinksSupervisorTest, ScansAMinuteAfterTheLastOneEndedUnlessATcpLinkIsConnected) {
  const struct {
    const char* name;
    std::optional<ManualSource> connected;
    std::vector<milliseconds> scans;
  } cases[] = {
      // The first scan at once; each next one 60 s after the 2.5 s scan before it ended.
      {"no source", std::nullopt, {0ms, 62'500ms, 125'000ms, 187'500ms}},
      {"a connected TCP link", network_source(SourceKind::tcp, "192.168.1.9", 10110), {0ms}},
      {"a connected gpsd link",
       network_source(SourceKind::gpsd, "127.0.0.1", 2947),
       {0ms, 62'500ms, 125'000ms, 187'500ms}},
  };
  for (const auto& c : cases) {
    LinksConfig config;
    if (c.connected) config.sources.push_back(*c.connected);
    testing::FakeWorkers workers;
    workers.on_start([](LinkShared& link) {
      if (link.origin == LinkOrigin::manual) set_link_state(link, LinkState::connected);
    });
    SupervisorRun run(store_, config, workers, nullptr, 2500ms);
    run.run(200s, [](milliseconds) {});
    EXPECT_EQ(run.scans(), c.scans) << c.name;
  }
}

TEST_F(LinksSupervisorTest, AFoundEndpointGoesAfterTenMinutesWithoutConnection) {
  const TcpSpec never{"192.168.1.20", 10110};
  const TcpSpec lost{"192.168.1.21", 10110};
  LinksConfig config;
  config.auto_udp = false;
  config.auto_serial = false;
  config.sources.push_back(network_source(SourceKind::tcp, "192.168.1.22", 10110));
  SupervisorRun run(store_, config, workers_);
  {
    auto state = run.manager().lock();
    state->found_endpoints.emplace(link_key(never), never);
    state->found_endpoints.emplace(link_key(lost), lost);
    reconcile_links(run.manager(), *state);
  }

  std::map<std::string, milliseconds> last_seen;
  run.run(800s, [&](milliseconds at) {
    auto state = run.manager().lock();
    for (const auto& [key, running] : state->links) {
      last_seen[key] = at;
      // Connected until 90 s, lost at 100 s: its ten minutes count from then.
      if (key == link_key(lost) && (at == 90s || at == 100s)) {
        running.link->with_fields([&](LinkFields& f) {
          f.state = at == 90s ? LinkState::connected : LinkState::retrying;
          f.last_state_change = run.manager().context().clock.now();
        });
      }
    }
  });
  // "More than 600 s": still there in the cycle at 600 s, gone in the next.
  EXPECT_EQ(last_seen.at(link_key(never)), 600s);
  EXPECT_EQ(last_seen.at(link_key(lost)), 700s);
  EXPECT_EQ(last_seen.at("tcp:192.168.1.22:10110"), 800s);  // a manual source never goes
  EXPECT_TRUE(run.manager().lock()->found_endpoints.empty());
}

// Lists every call, at the supervisor's clock.
class CountedPorts final : public SerialPortProvider {
 public:
  explicit CountedPorts(std::function<milliseconds()> clock) : clock_(std::move(clock)) {}
  std::vector<SerialPortRecord> list() const override {
    calls.push_back(clock_());
    return {};
  }
  Result<std::unique_ptr<SerialPort>> open(const std::string&, std::uint32_t, milliseconds) const override {
    return fail("no port");
  }
  mutable std::vector<milliseconds> calls;

 private:
  std::function<milliseconds()> clock_;
};

TEST_F(LinksSupervisorTest, ThePortsAreListedEveryThreeSeconds) {
  LinksConfig config;
  config.auto_network = false;
  SupervisorRun* running = nullptr;
  auto ports = std::make_shared<CountedPorts>([&running] { return running->elapsed(); });
  SupervisorRun run(store_, config, workers_, ports);
  running = &run;
  run.run(70s, [](milliseconds) {});

  std::vector<milliseconds> every_three_seconds;
  for (milliseconds at = 0s; at <= 70s; at += 3s) every_three_seconds.push_back(at);
  EXPECT_EQ(ports->calls, every_three_seconds);
}

TEST_F(LinksSupervisorTest, StoppingSetsEveryLinksStopFlag) {
  SupervisorRun run(store_, LinksConfig{}, workers_);
  run.run(1s, [](milliseconds) {});
  ASSERT_FALSE(workers_.started().empty());
  for (const auto& worker : workers_.started()) EXPECT_TRUE(worker.stop->load()) << worker.key;
}

}  // namespace
}  // namespace pelora
