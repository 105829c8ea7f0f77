/*
 * Checks how links are derived from a config, a serial port list and found endpoints, and how
 * running links are kept, replaced, stopped or restarted to match. A test either writes its inputs
 * into the manager's state under the lock and calls reconcile_links, or passes a config to
 * apply_links_config. It then reads the outcome from the link status or from the recorded workers.
 * The later tests fill in the state or the status by hand and check order, rates, retry times,
 * JSON and the count of live targets.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include "app/links/links_manager.h"
#include "app/links/links_status.h"
#include "app/tests/links_fakes.h"
#include "core/store/vessel_upsert.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

ManualSource manual(SourceKind kind, std::optional<std::string> host, std::optional<std::uint16_t> port,
                    bool enabled = true, std::optional<std::string> label = std::nullopt) {
  ManualSource s;
  s.kind = kind;
  s.host = std::move(host);
  s.port = port;
  s.enabled = enabled;
  s.label = std::move(label);
  return s;
}

// Without a baud rate the link's spec carries rate 0 and the configured candidates instead of a
// fixed rate.
ManualSource serial(std::string path, std::optional<std::uint32_t> baud) {
  ManualSource s;
  s.kind = SourceKind::serial;
  s.path = std::move(path);
  s.baud = baud;
  return s;
}

// With auto_connect off, ports and found endpoints add no links, so a test sees just the sources
// it passed.
LinksConfig manual_only(std::vector<ManualSource> sources) {
  LinksConfig config;
  config.auto_connect = false;
  config.sources = std::move(sources);
  return config;
}

// What the status shows of one link, in key order.
struct Shown {
  std::string id;
  std::string label;
  LinkOrigin origin;
  bool enabled;
  std::string endpoint;
  LinkState state;

  // Memberwise equality lets a test compare whole vectors, so a wrong order, a missing link or one
  // differing field fails it.
  bool operator==(const Shown&) const = default;
};

// GoogleTest uses this operator to print the links when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << s.id << " '" << s.label << "' " << link_origin_text(s.origin) << (s.enabled ? " on " : " off ")
             << s.endpoint << " " << link_state_text(s.state);
}

constexpr auto kAuto = LinkOrigin::automatic;
constexpr auto kManual = LinkOrigin::manual;
constexpr auto kStarting = LinkState::starting;
constexpr auto kStopped = LinkState::stopped;

class LinksManagerTest : public ::testing::Test {
 protected:
  LinksManagerTest() : store_(*open_ais_store(folder_ / "ais.sqlite3")) {}

  std::shared_ptr<LinksManager> manager(LinksConfig config) {
    return testing::fake_links_manager(store_, std::move(config), workers_);
  }

  // Takes the manager's lock for the whole walk, so a caller must have released its own lock
  // first.
  static std::vector<Shown> shown(LinksManager& manager) {
    std::vector<Shown> out;
    auto state = manager.lock();
    for (auto& [key, running] : state->links) {
      const auto status = read_link_status(*running.link);
      out.push_back({status.id, status.label, status.origin, status.enabled, status.endpoint, status.state});
    }
    return out;
  }

  // The order of these members matters: the folder exists before the store opens its database
  // inside it, and is destroyed after the store.
  testing::TempFolder folder_;
  AisStore store_;
  testing::FakeWorkers workers_;
};

// Every case gets a manager of its own, but all share the fixture's workers_, whose list grows
// from case to case. That is why only the shown links are compared here, not the starts.
TEST_F(LinksManagerTest, ReconciliationTable) {
  struct Case {
    const char* name;
    LinksConfig config;
    std::vector<SerialPortRecord> ports;
    std::vector<std::string> found;  // found endpoints, as tcp hosts on 10110
    std::vector<std::string> not_nmea;
    std::vector<Shown> want;
  };
  LinksConfig defaults;
  // The case using this config also supplies a USB port and a found endpoint, to show that neither
  // becomes a link while auto_connect is off.
  LinksConfig auto_off = defaults;
  auto_off.auto_connect = false;
  auto_off.sources = {manual(SourceKind::udp, {}, 4000)};
  // COM3 has a fixed rate of 4800 and shows it. The automatic ports have none, so their endpoint
  // shows the first entry of serial_bauds, 38400. auto_connect has to be set again because
  // manual_only turned it off.
  LinksConfig serial_bauds = manual_only({serial("COM3", 4800)});
  serial_bauds.auto_connect = true;
  serial_bauds.auto_udp = false;
  serial_bauds.auto_network = false;
  serial_bauds.serial_bauds = {38400, 4800};

  const Case cases[] = {
      {"defaults, nothing discovered",
       defaults,
       {},
       {},
       {},
       {{"udp:10110", "UDP 10110", kAuto, true, "0.0.0.0:10110", kStarting},
        {"udp:2000", "UDP 2000", kAuto, true, "0.0.0.0:2000", kStarting}}},
      {"two sources, one key: the first decides",
       manual_only({manual(SourceKind::udp, {}, 5000, false, "Thứ nhất"), manual(SourceKind::udp, {}, 5000, true)}),
       {},
       {},
       {},
       {{"udp:5000", "Thứ nhất", kManual, false, "0.0.0.0:5000", kStopped}}},
      {"a disabled manual UDP source suppresses the automatic one",
       [] {
         // With serial and network off, two UDP links remain: 10110, held by the disabled manual
         // source, and the automatic 2000.
         LinksConfig c;
         c.auto_serial = false;
         c.auto_network = false;
         c.sources = {manual(SourceKind::udp, {}, 10110, false)};
         return c;
       }(),
       {},
       {},
       {},
       {{"udp:10110", "UDP 10110", kManual, false, "0.0.0.0:10110", kStopped},
        {"udp:2000", "UDP 2000", kAuto, true, "0.0.0.0:2000", kStarting}}},
      {"WiFi, TCP and IPv6 labels",
       manual_only({manual(SourceKind::tcp, "192.168.1.20", 10110), manual(SourceKind::tcp, "127.0.0.1", 10110),
                    manual(SourceKind::tcp, "fe80::0:1", 2000), manual(SourceKind::gpsd, {}, {})}),
       {},
       {},
       {},
       {{"gpsd:127.0.0.1:2947", "gpsd 127.0.0.1:2947", kManual, true, "127.0.0.1:2947", kStarting},
        {"tcp:127.0.0.1:10110", "TCP 127.0.0.1:10110", kManual, true, "127.0.0.1:10110", kStarting},
        {"tcp:192.168.1.20:10110", "WiFi 192.168.1.20:10110", kManual, true, "192.168.1.20:10110", kStarting},
        {"tcp:fe80::0:1:2000", "TCP [fe80::1]:2000", kManual, true, "[fe80::1]:2000", kStarting}}},
      {"autoConnect off: only manual sources",
       auto_off,
       {testing::serial_port("/dev/ttyUSB0", SerialPortKind::usb)},
       {"192.168.4.1"},
       {},
       {{"udp:4000", "UDP 4000", kManual, true, "0.0.0.0:4000", kStarting}}},
      {"serial: fixed rate, detected rate, USB test, no-NMEA mark",
       serial_bauds,
       {testing::serial_port("/dev/ttyUSB0", SerialPortKind::usb),
        testing::serial_port("/dev/ttyS0", SerialPortKind::pci),
        testing::serial_port("/dev/ttyACM0", SerialPortKind::unknown),
        testing::serial_port("/dev/ttyUSB1", SerialPortKind::usb)},
       {},
       {"/dev/ttyUSB1"},
       {{"serial:/dev/ttyACM0", "USB ttyACM0", kAuto, true, "/dev/ttyACM0 @ 38400", kStarting},
        {"serial:/dev/ttyUSB0", "USB ttyUSB0", kAuto, true, "/dev/ttyUSB0 @ 38400", kStarting},
        {"serial:COM3", "Cổng COM3", kManual, true, "COM3 @ 4800", kStarting}}},
      {"found endpoints become automatic links",
       [] {
         // UDP is off so that the found endpoints are the only links. The loopback address is
         // labelled TCP, the 192.168 one WiFi.
         LinksConfig c;
         c.auto_udp = false;
         return c;
       }(),
       {},
       {"192.168.4.1", "127.0.0.1"},
       {},
       {{"tcp:127.0.0.1:10110", "TCP 127.0.0.1:10110", kAuto, true, "127.0.0.1:10110", kStarting},
        {"tcp:192.168.4.1:10110", "WiFi 192.168.4.1:10110", kAuto, true, "192.168.4.1:10110", kStarting}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is dereferenced unchecked, so each config in the table must be one that
    // normalising accepts.
    auto links = manager(*normalize_links_config(c.config));
    {
      // The inputs go straight into the state, as a port listing and a network scan would leave
      // them. The lock is held through reconcile_links and given up at the end of the block,
      // before shown() takes it.
      auto state = links->lock();
      state->serial_ports = c.ports;
      // The map key has the same form as the link's own key, which is how the expected ids come
      // out as tcp:host:10110.
      for (const auto& host : c.found) state->found_endpoints["tcp:" + host + ":10110"] = TcpSpec{host, 10110};
      // Of the four ports in the serial case, ttyUSB1 gets no link because of this mark. ttyS0, a
      // PCI port, gets none either, while ttyACM0 does although its kind is unknown.
      state->not_nmea_ports.insert(c.not_nmea.begin(), c.not_nmea.end());
      reconcile_links(*links, *state);
    }
    EXPECT_EQ(shown(*links), c.want);
  }
}

TEST_F(LinksManagerTest, SerialSpecsCarryTheirCandidates) {
  LinksConfig config = manual_only({serial("COM3", 4800), serial("COM4", std::nullopt)});
  config.serial_bauds = {38400, 4800};
  auto links = manager(config);
  apply_links_config(*links, config);
  const auto started = workers_.started();
  ASSERT_EQ(started.size(), 2u);
  // Workers start in key order, so COM3 comes first. A fixed rate travels without candidates;
  // without one the rate is 0 and the candidates keep the order of the config.
  EXPECT_EQ(started[0].spec, LinkSpec(SerialSpec{"COM3", 4800, {}}));
  EXPECT_EQ(started[1].spec, LinkSpec(SerialSpec{"COM4", 0, {38400, 4800}}));
}

TEST_F(LinksManagerTest, LinksStayUnlessTheirSettingChanges) {
  LinksConfig config = manual_only({manual(SourceKind::udp, {}, 4000, true, "Cũ")});
  auto links = manager(config);
  apply_links_config(*links, config);
  ASSERT_EQ(workers_.started().size(), 1u);
  // A copy of the record, but its stop flag is shared with the running link, so the checks below
  // see the flag change.
  const auto first = workers_.started()[0];

  // A new label alone keeps the running link and the label it was created with.
  config.sources[0].label = "Mới";
  apply_links_config(*links, config);
  EXPECT_EQ(workers_.started().size(), 1u);
  EXPECT_EQ(shown(*links)[0].label, "Cũ");
  EXPECT_FALSE(first.stop->load());

  // Disabling recreates it without a worker; the old worker is told to stop and stays
  // parked (kept even though the new link has no worker of its own).
  config.sources[0].enabled = false;
  apply_links_config(*links, config);
  EXPECT_TRUE(first.stop->load());
  EXPECT_EQ(shown(*links)[0].state, LinkState::stopped);
  // Nothing has marked the old worker's exit as ended, so it still counts as running and its
  // handle must be kept.
  EXPECT_EQ(links->lock()->parked_workers.count("udp:4000"), 1u);

  // Enabling again: the new worker waits for the parked one.
  config.sources[0].enabled = true;
  apply_links_config(*links, config);
  ASSERT_EQ(workers_.started().size(), 2u);
  EXPECT_TRUE(workers_.started()[1].had_predecessor);
  // The parked handle has moved into the new worker's inputs as its predecessor, which leaves the
  // list empty.
  EXPECT_TRUE(links->lock()->parked_workers.empty());
}

TEST_F(LinksManagerTest, EndedWorkersRestartUnlessThePortCarriesNoNmea) {
  LinksConfig config = manual_only({manual(SourceKind::udp, {}, 4000), serial("COM3", 4800)});
  auto links = manager(config);
  apply_links_config(*links, config);
  // Marking the shared exits is all that tells the manager both workers are gone.
  for (const auto& w : workers_.started()) w.exit->mark_ended();
  workers_.started()[0].link->with_fields([](LinkFields& f) { f.not_nmea = true; });  // COM3 sorts first

  // The temporary lock lives until the end of the full expression, so the whole reconciliation
  // runs under it.
  reconcile_links(*links, *links->lock());
  // The first two entries are the original starts and the third is the restart of udp:4000. COM3
  // ended as well, but its not_nmea field keeps it from starting again.
  EXPECT_EQ(workers_.started_keys(), (std::vector<std::string>{"serial:COM3", "udp:4000", "udp:4000"}));
}

TEST_F(LinksManagerTest, AThreadThatCannotStartLeavesTheLinkInError) {
  // Must come before the config is applied, since that is when the start is attempted.
  workers_.refuse("Resource temporarily unavailable");
  LinksConfig config = manual_only({manual(SourceKind::udp, {}, 4000)});
  auto links = manager(config);
  apply_links_config(*links, config);
  const auto status = links_status_snapshot(*links);
  ASSERT_EQ(status.links.size(), 1u);
  EXPECT_EQ(status.links[0].state, LinkState::error);
  // The starter's own message is kept behind a fixed prefix, so the status still tells the cause.
  EXPECT_EQ(status.links[0].last_error, "Không khởi động được kết nối: Resource temporarily unavailable");
  // No handle, so the next reconciliation does not retry on that account.
  reconcile_links(*links, *links->lock());
  EXPECT_EQ(links_status_snapshot(*links).links[0].state, LinkState::error);
}

// An empty last_network_scan means that a scan is due at once. The test follows which config
// changes clear it and which leave it alone.
TEST_F(LinksManagerTest, ScanInputsAndDiscoverySwitch) {
  LinksConfig config;
  auto links = manager(config);
  // Leaves the state as a finished scan would: a scan time and one found endpoint. The lock is
  // released on return, before a config is applied.
  auto scanned = [&] {
    auto state = links->lock();
    state->last_network_scan = std::chrono::steady_clock::now();
    state->found_endpoints["tcp:192.168.4.1:10110"] = TcpSpec{"192.168.4.1", 10110};
  };
  scanned();
  config.auto_udp = false;  // not a scan input
  apply_links_config(*links, config);
  EXPECT_TRUE(links->lock()->last_network_scan.has_value());
  // Applying a config also reconciles, so the endpoint found above already has its link.
  EXPECT_EQ(links->lock()->links.count("tcp:192.168.4.1:10110"), 1u);

  // Extra hosts change what a scan would look at, so the last scan no longer counts and its time
  // is cleared.
  config.extra_hosts = {"192.168.1.50"};
  apply_links_config(*links, config);
  EXPECT_FALSE(links->lock()->last_network_scan.has_value());

  scanned();
  // Switching discovery off drops what it had found, and the links made from it go in the same
  // step.
  config.auto_network = false;
  apply_links_config(*links, config);
  EXPECT_TRUE(links->lock()->found_endpoints.empty());
  EXPECT_EQ(links->lock()->links.count("tcp:192.168.4.1:10110"), 0u);

  config.auto_network = true;  // discovery back on: scan at once
  // Sets a scan time again, so that finding it empty afterwards can only be the work of the next
  // apply.
  scanned();
  apply_links_config(*links, config);
  EXPECT_FALSE(links->lock()->last_network_scan.has_value());
}

TEST_F(LinksManagerTest, HandedOverStreamsGoToTheirLinkOrClose) {
  LinksConfig config;
  config.auto_udp = false;
  auto links = manager(config);
  // Pipes stand in for sockets. Each write end passes to an OwnedFd, so the test closes only the
  // read ends itself.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int unused[2];
  ASSERT_EQ(::pipe(unused), 0);
  ::close(fds[0]);
  ::close(unused[0]);
  {
    auto state = links->lock();
    // Only port 10110 has a found endpoint. The stream for port 2000 therefore has no link to go
    // to.
    state->found_endpoints["tcp:127.0.0.1:10110"] = TcpSpec{"127.0.0.1", 10110};
    state->handed_over_streams["tcp:127.0.0.1:10110"] = HandedOverStream{OwnedFd(fds[1]), "$GPRMC"};
    state->handed_over_streams["tcp:127.0.0.1:2000"] = HandedOverStream{OwnedFd(unused[1]), ""};
    reconcile_links(*links, *state);
    EXPECT_TRUE(state->handed_over_streams.empty());
  }
  ASSERT_EQ(workers_.started().size(), 1u);
  EXPECT_TRUE(workers_.started()[0].had_stream);
  // The array still holds the raw number after ownership moved on; fcntl returns -1 for it once
  // the descriptor is closed.
  EXPECT_EQ(::fcntl(unused[1], F_GETFD), -1) << "a stream no link took is closed";
}

// ---- Status

LinkShared& add_link(LinksManagerState& state, const std::string& key, SourceKind kind, LinkState link_state,
                     bool enabled = true) {
  // Puts a link straight into the state without starting a worker. The spec is UdpSpec{1} whatever
  // the kind, so such a state is fit for reading the status, not for reconciling.
  LinkFields fields;
  fields.state = link_state;
  auto link = std::make_shared<LinkShared>(key, key, LinkOrigin::automatic, enabled, kind, fields);
  state.links[key] = RunningLink{
      UdpSpec{1}, link, std::make_shared<std::atomic<bool>>(false), std::nullopt, LinkOrigin::automatic, enabled};
  // The reference stays valid after the local pointer goes, because state.links shares ownership
  // of the link.
  return *link;
}

TEST_F(LinksManagerTest, StatusOrderPortsAndScanning) {
  auto links = manager(manual_only({}));
  {
    auto state = links->lock();
    add_link(*state, "udp:2000", SourceKind::udp, LinkState::listening);
    add_link(*state, "serial:COM3", SourceKind::serial, LinkState::retrying);
    add_link(*state, "tcp:10.0.0.2:10110", SourceKind::tcp, LinkState::connected);
    add_link(*state, "gpsd:127.0.0.1:2947", SourceKind::gpsd, LinkState::connecting);
    add_link(*state, "serial:COM4", SourceKind::serial, LinkState::error);
    add_link(*state, "serial:COM5", SourceKind::serial, LinkState::listening, false);
    state->serial_ports = {{"COM3", SerialPortKind::usb, 0x067B, 0x2303, "USB-Serial", "Prolific", std::nullopt},
                           testing::serial_port("COM4", SerialPortKind::usb),
                           testing::serial_port("COM5", SerialPortKind::usb),
                           testing::serial_port("/dev/cu.debug-console", SerialPortKind::unknown)};
    state->not_nmea_ports = {"COM4"};
  }
  auto status = links_status_snapshot(*links);
  std::vector<std::string> ids;
  for (const auto& l : status.links) ids.push_back(l.id);
  // The groups run serial, tcp, gpsd, udp, with the COM ports ascending inside theirs. Plain key
  // order would put gpsd first.
  EXPECT_EQ(ids, (std::vector<std::string>{"serial:COM3", "serial:COM4", "serial:COM5", "tcp:10.0.0.2:10110",
                                           "gpsd:127.0.0.1:2947", "udp:2000"}));
  // Four ports went in and three come out: the debug console is left out of the list.
  ASSERT_EQ(status.serial_ports.size(), 3u);
  // A retrying link still counts as using its port, while the link on COM4, in error, and the
  // disabled one on COM5 do not.
  EXPECT_TRUE(status.serial_ports[0].in_use);
  EXPECT_FALSE(status.serial_ports[1].in_use);
  EXPECT_TRUE(status.serial_ports[1].not_nmea);
  EXPECT_FALSE(status.serial_ports[2].in_use) << "disabled";
  EXPECT_FALSE(status.scanning);
  EXPECT_FALSE(status.auto_connect);

  // The status reports scanning for a running network scan and, further down, for a link that is
  // detecting while no scan runs. The temporary lock ends with this statement, before the snapshot
  // is taken.
  links->lock()->scans_running = 1;
  EXPECT_TRUE(links_status_snapshot(*links).scanning);
  {
    auto state = links->lock();
    state->scans_running = 0;
    state->links.at("serial:COM3").link->with_fields([](LinkFields& f) { f.detecting = true; });
  }
  EXPECT_TRUE(links_status_snapshot(*links).scanning);
}

TEST_F(LinksManagerTest, RateAndRetryFigures) {
  LinkShared link("udp:1", "UDP 1", LinkOrigin::manual, true, SourceKind::udp, LinkFields{});
  const std::uint64_t now_s = 1000;
  // The buckets form a ring of 60 slots indexed by second modulo 60, each holding its second and a
  // count. With now at 1000, second 941 lands in slot 41, 940 in slot 40 and 999 in slot 39. Slot
  // 40 is also where second 1000 belongs.
  link.with_fields([&](LinkFields& f) {
    f.buckets[(now_s - 59) % 60] = {now_s - 59, 5};        // 59 s ago: counts
    f.buckets[(now_s - 60) % 60 + 0] = {now_s - 60, 100};  // 60 s ago: slot of now, stale
    f.buckets[(now_s - 1) % 60] = {now_s - 1, 7};
  });
  // 5 + 7 = 12. The 100 is left out because its stored second is a full 60 s old, though its slot
  // is the current one.
  EXPECT_EQ(read_link_status(link, now_s, SteadyTime{}).rate_per_min, 12u);

  const SteadyTime now{std::chrono::hours(1)};
  struct Case {
    LinkState state;
    std::optional<SteadyTime> deadline;
    std::optional<std::uint32_t> want;
  };
  using std::chrono::milliseconds;
  // The wait is rounded up to whole seconds: 2300 ms gives 3 and 1 ms gives 1. A deadline that is
  // reached or past gives 0, never a negative figure. No deadline, or a state other than retrying,
  // gives no value.
  const Case cases[] = {
      {LinkState::retrying, now + milliseconds(2300), 3},
      {LinkState::retrying, now + milliseconds(1), 1},
      {LinkState::retrying, now, 0},
      {LinkState::retrying, now - milliseconds(5), 0},
      {LinkState::retrying, std::nullopt, std::nullopt},
      {LinkState::error, now + milliseconds(2300), std::nullopt},
  };
  for (const auto& c : cases) {
    link.with_fields([&](LinkFields& f) { f.state = c.state, f.retry_deadline = c.deadline; });
    EXPECT_EQ(read_link_status(link, now_s, now).retry_in_sec, c.want);
  }
}

TEST_F(LinksManagerTest, StatusJsonWritesEveryMemberWithNulls) {
  LinksStatus status;
  status.auto_connect = true;
  LinkStatus link;
  link.id = "udp:10110";
  link.label = "UDP 10110";
  link.endpoint = "0.0.0.0:10110";
  link.state = LinkState::retrying;
  link.last_error = "Cổng UDP 10110 đang bị chiếm";
  link.retry_in_sec = 2;
  status.links = {link};
  // The vendor id is written in decimal: 0x0403 becomes 1027. The two flags after the record are
  // in_use and not_nmea.
  status.serial_ports = {
      {{"/dev/ttyUSB0", SerialPortKind::usb, 0x0403, std::nullopt, "FT232R", std::nullopt, std::nullopt}, true, false}};
  status.targets_live = 3;
  // The text is compared exactly, so member order counts, absent values must appear as null, and
  // non-ASCII letters stay unescaped.
  EXPECT_EQ(serialize_links_status(status),
            R"({"autoConnect":true,"scanning":false,"lastScanAt":null,"links":[{"id":"udp:10110","kind":"udp",)"
            R"("origin":"auto","label":"UDP 10110","endpoint":"0.0.0.0:10110","state":"retrying","enabled":true,)"
            R"("sentences":0,"badChecksum":0,"aisMessages":0,"gpsFixes":0,"ratePerMin":0,"lastMessageAt":null,)"
            R"("connectedSince":null,"lastError":"Cổng UDP 10110 đang bị chiếm","retryInSec":2}],)"
            R"("serialPorts":[{"path":"/dev/ttyUSB0","kind":"usb","vid":1027,"pid":null,"product":"FT232R",)"
            R"("manufacturer":null,"serialNumber":null,"inUse":true,"notNmea":false}],"sentencesPerMin":0,)"
            R"("targetsLive":3})");
  // A default status has autoConnect true, unlike the other flags and figures, which start at
  // false or 0.
  LinksStatus empty;
  EXPECT_EQ(serialize_links_status(empty),
            R"({"autoConnect":true,"scanning":false,"lastScanAt":null,"links":[],"serialPorts":[],)"
            R"("sentencesPerMin":0,"targetsLive":0})");
}

TEST_F(LinksManagerTest, TargetsLiveCountsRecentPositionsAndZeroOnFailure) {
  auto links = manager(manual_only({}));
  for (std::uint32_t mmsi : {574000001u, 574000002u}) {
    TargetUpdate update;
    update.mmsi = mmsi;
    update.lat = 10.5;
    update.lon = 106.7;
    // The current time makes both targets recent enough to count as live.
    update.seen_at = system_now();
    ASSERT_TRUE(upsert_target(store_, update).ok());
  }
  EXPECT_EQ(links_status_snapshot(*links).targets_live, 2u);
  {
    // The block gives the store's lock back before the snapshot, which needs the store for its own
    // count.
    auto db = lock_ais_store(store_);
    // Without the table the count query fails. The status must then show 0 and still be delivered.
    ASSERT_TRUE((*db)->exec("DROP TABLE ais_targets").ok());
  }
  EXPECT_EQ(links_status_snapshot(*links).targets_live, 0u);
}

}  // namespace
}  // namespace pelora
