/*
 * Runs the AIS link commands by name through invoke_handler against an AppState prepared in a
 * temporary folder, then compares the JSON answers with the saved configuration file and the
 * manager's own state. The fixture puts in fake serial ports and fake workers and gives no
 * supervisor, so links change when a command asks for it and not in the background. The later
 * tests leave the fixture: they check thread names and the hand-over between workers on real
 * threads, and let a supervisor follow a changing list of ports.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <fstream>
#include <future>

#include "app/lib/router.h"
#include "app/lib/setup.h"
#include "app/links/link_thread.h"
#include "app/links/links_config_file.h"
#include "app/links/links_config_json.h"
#include "app/links/links_handle.h"
#include "app/links/links_status.h"
#include "app/links/links_supervisor.h"
#include "app/tests/fake_responder.h"
#include "app/tests/links_fakes.h"
#include "core/store/ais_state.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

// Each test calls start() first, because manager() dereferences state_.links, which is empty until
// then. state_ is the last member and so is destroyed first, while the lines, workers and folder
// that its callbacks use still exist.
class LinksCommandsTest : public ::testing::Test {
 protected:
  void start(std::optional<std::string> file_text = std::nullopt) {
    if (file_text) std::ofstream(folder_ / "ais-links.json", std::ios::binary) << *file_text;
    SetupOptions options;
    options.env = [](std::string_view) { return std::optional<std::string>{}; };
    options.user_data_dir = folder_.path();
    // Setup hands over its state, folder and store here, while the ports, the workers and the
    // report come from the fixture. Keeping `this` is valid because the fixture outlives the
    // links.
    options.start_ais_links = [this](AppState& state, const std::filesystem::path& folder, const AisStore& ais) {
      LinksStartOptions links;
      links.services.serial_ports = ports_;
      links.services.start_worker = workers_.starter();
      links.report = [this](std::string_view line) { lines_.emplace_back(line); };
      start_ais_links(state, folder, ais, std::move(links));  // no supervisor: the tests reconcile
    };
    auto ready = app_setup(state_, options);
    ASSERT_TRUE(ready.ok()) << ready.error();
    ASSERT_TRUE(state_.links);
  }

  LinksManager& manager() { return *state_.links->manager; }
  std::filesystem::path file() const { return folder_.path() / "qx.solvane.pelora" / "ais-links.json"; }

  // An answer may arrive after invoke_handler returns, so the call waits until the responder has
  // counted one. If none comes, the fallback is a failed answer whose text is still valid JSON, so
  // ok() and error() can parse it.
  testing::Recorded call(const std::string& name, const Json& args = Json::object()) {
    auto responder = std::make_shared<testing::FakeResponder>();
    EXPECT_TRUE(invoke_handler(state_, CommandRequest{name, args, Reply(responder)})) << name;
    EXPECT_TRUE(testing::wait_for([&] { return responder->count() > 0; })) << name << " never answered";
    return responder->only().value_or(testing::Recorded{false, "\"no answer\"", {}});
  }
  Json ok(const std::string& name, const Json& args = Json::object()) {
    const auto answer = call(name, args);
    EXPECT_TRUE(answer.ok) << name << ": " << answer.json;
    return Json::parse(answer.json);
  }
  std::string error(const std::string& name, const Json& args = Json::object()) {
    const auto answer = call(name, args);
    EXPECT_FALSE(answer.ok) << name << " answered " << answer.json;
    return Json::parse(answer.json).get<std::string>();
  }

  static std::vector<std::string> ids(const Json& status) {
    std::vector<std::string> out;
    for (const auto& link : status["links"]) out.push_back(link["id"]);
    return out;
  }

  testing::TempFolder folder_;
  testing::FakeWorkers workers_;
  std::shared_ptr<testing::FixedSerialPorts> ports_ = std::make_shared<testing::FixedSerialPorts>(
      std::vector<SerialPortRecord>{testing::serial_port("/dev/ttyUSB0", SerialPortKind::usb)});
  std::vector<std::string> lines_;
  AppState state_;
};

TEST_F(LinksCommandsTest, StatusAnswersBeforeTheFirstReconciliation) {
  start();
  const Json status = ok("ais_links_status");
  EXPECT_EQ(status["links"], Json::array());
  EXPECT_EQ(status["autoConnect"], true);
  EXPECT_EQ(ok("ais_links_get_config"), Json::parse(links_config_file_text(default_links_config())));
  EXPECT_TRUE(lines_.empty());
  EXPECT_FALSE(std::filesystem::exists(file())) << "no file until the first save";
}

// The empty source lacks `kind`, which makes the whole file unreadable rather than dropping that
// one source.
TEST_F(LinksCommandsTest, CorruptFileStartsWithTheDefaultsAndOneLine) {
  std::filesystem::create_directories(folder_ / "qx.solvane.pelora");
  std::ofstream(folder_ / "qx.solvane.pelora" / "ais-links.json") << "{\"sources\": [{}]}";
  start();
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_TRUE(lines_[0].starts_with("AIS links: Tệp cấu hình ")) << lines_[0];
  EXPECT_EQ(ok("ais_links_get_config")["sources"], Json::array());
  EXPECT_TRUE(manager().keep_file_aside);
}

TEST_F(LinksCommandsTest, SetConfigSavesAppliesAndAnswersTheStatus) {
  start();
  Json config = ok("ais_links_get_config");
  // With autoUdp off, the listed UDP port opens no automatic link, which leaves the TCP source as
  // the one expected id.
  config["autoUdp"] = false;
  // Normalizing drops port 0 and the second 4000, so {0, 4000, 4000} is saved as [4000].
  config["udpPorts"] = {0, 4000, 4000};
  // The spaces around the host are trimmed before the id is formed from kind, host and port.
  config["sources"] = Json::array({{{"kind", "tcp"}, {"host", " 192.168.1.20 "}, {"port", 10110}}});
  const Json status = ok("ais_links_set_config", {{"config", config}});
  // No serial discovery has run yet, and no scan found anything.
  EXPECT_EQ(ids(status), (std::vector<std::string>{"tcp:192.168.1.20:10110"}));
  const Json saved = ok("ais_links_get_config");
  EXPECT_EQ(saved["udpPorts"], Json::array({4000}));
  EXPECT_EQ(saved["sources"][0]["id"], "tcp:192.168.1.20:10110");
  EXPECT_EQ(testing::read_file_text(file()), links_config_file_text(links_config_snapshot(manager())));

  // Three stages refuse: the first source cannot be decoded because `kind` is missing, the second
  // is decoded but fails validation for want of a port, and the third call has no `config` at all.
  // The decoding reason names no line or column because the argument is already parsed JSON.
  EXPECT_EQ(error("ais_links_set_config", {{"config", {{"sources", {{{"port", 1}}}}}}}),
            "invalid args `config` for command `ais_links_set_config`: missing field `kind`");
  EXPECT_EQ(error("ais_links_set_config", {{"config", {{"sources", {{{"kind", "udp"}, {"label", "Mũi"}}}}}}}),
            "Nguồn UDP \"Mũi\" cần số cổng từ 1 đến 65535");
  EXPECT_EQ(error("ais_links_set_config"),
            "invalid args `config` for command `ais_links_set_config`: command ais_links_set_config missing required "
            "key config");
}

TEST_F(LinksCommandsTest, ListenUdpAddsOneSourceAndWaitsForTheLink) {
  start();
  // Each fake worker reports listening as soon as it starts, which is the state listen_udp waits
  // for.
  workers_.on_start([](LinkShared& link) { link.with_fields([](LinkFields& f) { f.state = LinkState::listening; }); });
  EXPECT_EQ(error("listen_udp", {{"port", 0}}), "Cổng UDP phải lớn hơn 0");
  EXPECT_FALSE(std::filesystem::exists(file()));

  EXPECT_TRUE(ok("listen_udp", {{"port", 10110}}).is_null());
  EXPECT_TRUE(ok("listen_udp", {{"port", 10110}}).is_null());
  const Json config = ok("ais_links_get_config");
  ASSERT_EQ(config["sources"].size(), 1u);
  EXPECT_EQ(config["sources"][0]["id"], "udp:10110");
  // The automatic link of 10110 was recreated as a manual one.
  const Json status = ok("ais_links_status");
  for (const auto& link : status["links"]) {
    if (link["id"] == "udp:10110") {
      EXPECT_EQ(link["origin"], "manual");
    }
  }
  EXPECT_EQ(ok("ais_status")["udpPort"], 10110);
}

TEST_F(LinksCommandsTest, ListenUdpReportsTheLinksProblem) {
  start();
  const std::string held =
      "Cổng UDP 4001 đang bị một ứng dụng khác chiếm riêng (không cho dùng chung). Hãy tắt ứng dụng đó hoặc chọn "
      "cổng khác.";
  // No link gets to listening here. Only udp:4001 also carries a reason, so the two calls below
  // end differently: the link's own last_error is passed on, while 4002 has none and gets the
  // general sentence with its port.
  workers_.on_start([&](LinkShared& link) {
    link.with_fields([&](LinkFields& f) {
      f.state = LinkState::retrying;
      if (link.key == "udp:4001") f.last_error = held;
    });
  });
  EXPECT_EQ(error("listen_udp", {{"port", 4001}}), held);
  EXPECT_EQ(error("listen_udp", {{"port", 4002}}), "Không mở được UDP 4002");
  // The configuration was saved before the wait failed.
  EXPECT_EQ(ok("ais_links_get_config")["sources"].size(), 2u);
  EXPECT_EQ(ok("ais_status")["udpPort"], nullptr) << "a retrying link is not listening";
}

TEST_F(LinksCommandsTest, StopUdpSavesOnlyWhenSomethingChanged) {
  start();
  EXPECT_TRUE(ok("stop_udp").is_null());
  EXPECT_FALSE(std::filesystem::exists(file()));

  EXPECT_TRUE(ok("listen_udp", {{"port", 4005}}).is_null());
  const std::string before = testing::read_file_text(file());
  EXPECT_TRUE(ok("stop_udp").is_null());
  // Stopping disables the source but keeps it and its port in the list.
  EXPECT_EQ(ok("ais_links_get_config")["sources"][0]["enabled"], false);
  const std::string after = testing::read_file_text(file());
  EXPECT_NE(after, before);
  EXPECT_TRUE(ok("stop_udp").is_null());
  EXPECT_EQ(testing::read_file_text(file()), after);
}

TEST_F(LinksCommandsTest, RestartRecreatesTheLink) {
  start();
  Json config = ok("ais_links_get_config");
  // A disabled source still gets a link, in the stopped state, so it can be restarted by id.
  config["sources"] = Json::array({{{"kind", "udp"}, {"port", 4010}, {"enabled", false}}});
  ok("ais_links_set_config", {{"config", config}});
  // Holding the old link keeps its memory in use, so the later pointer comparison cannot be fooled
  // by a new link at the same address.
  auto old_link = manager().lock()->links.at("udp:10110").link;
  old_link->with_fields([](LinkFields& f) { f.sentences = 42; });

  const Json status = ok("ais_links_restart", {{"id", "udp:10110"}});
  for (const auto& link : status["links"]) {
    if (link["id"] == "udp:10110") {
      EXPECT_EQ(link["sentences"], 0);
    }
    if (link["id"] == "udp:4010") {
      EXPECT_EQ(link["state"], "stopped");
    }
  }
  EXPECT_NE(manager().lock()->links.at("udp:10110").link, old_link);
  // The replacement is started with the old worker as its predecessor, so that two workers do not
  // use one port together.
  EXPECT_TRUE(workers_.started().back().had_predecessor);
  ok("ais_links_restart", {{"id", "udp:4010"}});
  EXPECT_EQ(manager().lock()->links.at("udp:4010").link->with_fields([](auto& f) { return f.state; }),
            LinkState::stopped);

  EXPECT_EQ(error("ais_links_restart", {{"id", "udp:9"}}), "Không tìm thấy kết nối udp:9");
  // A port marked as not NMEA has no link, yet its id is accepted: the restart clears the mark so
  // that the port can be tried again.
  manager().lock()->not_nmea_ports.insert("/dev/ttyS9");
  ok("ais_links_restart", {{"id", "serial:/dev/ttyS9"}});
  EXPECT_TRUE(manager().lock()->not_nmea_ports.empty());
}

TEST_F(LinksCommandsTest, ScanWithoutNetworkDiscoveryOnlyListsSerialPorts) {
  start();
  manager().lock()->not_nmea_ports.insert("/dev/ttyUSB0");
  Json config = ok("ais_links_get_config");
  // Without network discovery no network scan is begun, which is why lastScanAt stays null and
  // scanning stays false.
  config["autoNetwork"] = false;
  ok("ais_links_set_config", {{"config", config}});
  const Json status = ok("ais_links_scan");
  EXPECT_EQ(status["serialPorts"][0]["path"], "/dev/ttyUSB0");
  EXPECT_EQ(status["serialPorts"][0]["notNmea"], false) << "every port is tried again";
  EXPECT_EQ(status["lastScanAt"], nullptr);
  EXPECT_EQ(status["scanning"], false);
}

TEST_F(LinksCommandsTest, AisStatusAndLiveReadThroughTheLinks) {
  start();
  manager().context().sentences_received += 7;
  const Json status = ok("ais_status");
  EXPECT_EQ(status["sentencesOk"], 7);
  EXPECT_EQ(status["udpPort"], nullptr);
  EXPECT_TRUE(ok("ais_live")["targets"].is_array());
}

TEST_F(LinksCommandsTest, TheLastHandleStopsTheLinks) {
  start();
  // The context is held separately so that its stop flag can still be read after the manager is
  // gone.
  auto context = manager().shared_context();
  AppState copy = state_;  // what an asynchronous command carries
  state_.links.reset();
  EXPECT_FALSE(context->stop.load());
  copy.links.reset();
  EXPECT_TRUE(context->stop.load());
}

// ---- Real threads

TEST(LinkThreads, NamesAreCutToWhatLinuxKeeps) {
  // Linux keeps 15 bytes plus the ending zero. `ais-link udp:10110` has 18 bytes and loses its
  // last three.
  EXPECT_EQ(thread_name("ais-links"), "ais-links");
  EXPECT_EQ(thread_name("ais-link udp:10110"), "ais-link udp:10");
  EXPECT_EQ(thread_name("ais-link serial:/dev/ttyUSB0"), "ais-link serial");
  // `ấ` takes three bytes in UTF-8. It follows 13 bytes, and 16 would be too many, so the cut
  // falls before the whole character.
  EXPECT_EQ(thread_name("ais-link tcp:ấp"), "ais-link tcp:") << "never inside a character";

  std::promise<std::string> seen;
  auto started = start_named_thread("ais-link udp:10110", [&seen] {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    seen.set_value(name);
  });
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_EQ(seen.get_future().get(), "ais-link udp:10");
  // set_value may still be returning when get() has the name, so the thread must end before
  // `seen`, captured by reference, goes away.
  started->wait();
  EXPECT_TRUE(started->ended());
}

TEST(LinkThreads, AWorkerWaitsForItsPredecessorAndEndsOnStop) {
  testing::TempFolder folder;
  auto context = std::make_shared<LinksContext>(*open_ais_store(folder / "ais.sqlite3"), LinksTiming{});
  std::promise<void> release;
  auto first = start_named_thread("first", [gate = release.get_future().share()] { gate.wait(); });
  ASSERT_TRUE(first.ok());

  LinkFields fields;
  auto link = std::make_shared<LinkShared>("udp:1", "UDP 1", LinkOrigin::manual, true, SourceKind::udp, fields);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto second = start_link_worker(WorkerInputs{UdpSpec{1}, link, stop, context, nullptr, std::nullopt, *first});
  ASSERT_TRUE(second.ok());
  // Stop is set before the release to show that it does not cut the wait short: a worker told to
  // stop still stays until its predecessor is gone.
  stop->store(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(second->ended()) << "still waiting for the first worker";
  release.set_value();
  second->wait();
  EXPECT_EQ(read_link_status(*link).state, LinkState::stopped);
}

TEST(LinksSupervisor, FollowsTheSerialPortsAndStopsWithTheLastHandle) {
  testing::TempFolder folder;
  auto store = *open_ais_store(folder / "ais.sqlite3");
  // With UDP and network discovery off, the links of this test come from serial ports alone.
  std::ofstream(folder / "ais-links.json") << R"({"autoUdp": false, "autoNetwork": false})";
  auto ports = std::make_shared<testing::FixedSerialPorts>(std::vector<SerialPortRecord>{});
  testing::FakeWorkers workers;

  AppState state;
  auto options = LinksStartOptions::from_process();
  options.services.serial_ports = ports;
  options.services.start_worker = workers.starter();
  options.timing.supervisor_cycle = std::chrono::milliseconds(5);
  options.timing.serial_refresh_period = std::chrono::milliseconds(10);
  start_ais_links(state, folder.path(), store, std::move(options));
  ASSERT_TRUE(state.links);
  auto& manager = *state.links->manager;
  auto has_link = [&](const std::string& key) { return manager.lock()->links.contains(key); };

  ports->set({testing::serial_port("/dev/ttyUSB0", SerialPortKind::usb)});
  ASSERT_TRUE(testing::wait_for([&] { return has_link("serial:/dev/ttyUSB0"); }));
  const auto worker = workers.started().front();
  // Plays a worker that found no NMEA on the port. The fields are set before mark_ended() so that
  // the outcome is already there when the supervisor sees the end.
  worker.link->with_fields([](LinkFields& f) { f.not_nmea = true, f.state = LinkState::error; });
  worker.exit->mark_ended();
  ASSERT_TRUE(testing::wait_for([&] { return !has_link("serial:/dev/ttyUSB0"); }));
  // The mark outlasts the link; without it the supervisor would open the still plugged port again.
  EXPECT_EQ(manager.lock()->not_nmea_ports, std::set<std::string>{"/dev/ttyUSB0"});
  EXPECT_TRUE(testing::wait_for([&] { return manager.lock()->parked_workers.empty(); }))
      << "an ended worker is released";

  ports->set({});
  ASSERT_TRUE(testing::wait_for([&] { return manager.lock()->not_nmea_ports.empty(); }))
      << "an unplugged port loses its mark";
  ports->set({testing::serial_port("/dev/ttyUSB0", SerialPortKind::usb)});
  ASSERT_TRUE(testing::wait_for([&] { return has_link("serial:/dev/ttyUSB0"); }));
  // A copy of the stop flag, because neither `manager` nor its map may be used once the handle
  // below is dropped.
  const auto plugged_again = manager.lock()->links.at("serial:/dev/ttyUSB0").stop;

  state.links.reset();
  EXPECT_TRUE(testing::wait_for([&] { return plugged_again->load(); })) << "the supervisor stops every link";
}

TEST(LinksSupervisor, AFailedStartIsReportedAndCommandsStillAnswer) {
  testing::TempFolder folder;
  auto store = *open_ais_store(folder / "ais.sqlite3");
  std::vector<std::string> lines;
  AppState state;
  LinksStartOptions options;
  options.start_supervisor = [](std::function<void()>) -> Status { return fail("Resource temporarily unavailable"); };
  options.report = [&](std::string_view line) { lines.emplace_back(line); };
  start_ais_links(state, folder.path(), store, std::move(options));
  EXPECT_EQ(lines, std::vector<std::string>{"AIS links: supervisor thread failed: Resource temporarily unavailable"});
  // The handle is set even so, and its manager shows no links because nothing has reconciled.
  ASSERT_TRUE(state.links);
  EXPECT_TRUE(links_status_snapshot(*state.links->manager).links.empty());
}

}  // namespace
}  // namespace pelora
