/*
 * Runs the serial link worker against scripted devices, and finally a pseudo-terminal, to check
 * baud rate detection, reconnection and the status shown to the user. A test scripts what is heard
 * at each rate, starts the worker on its own thread, then polls the shared link status and the
 * recorded opens. Time is real, so the fixture shortens the windows and back-off delays, and the
 * expectations rest on the ratios between them. The worker has to be stopped before the fixture's
 * members go away.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "ais_test_encoder.h"
#include "app/links/link_thread.h"
#include "app/links/links_status.h"
#include "app/tests/fake_responder.h"
#include "core/store/ais_store.h"
#include "core/tests/pty_pair.h"
#include "core/tests/temp_folder.h"
#include "platform/serial/system_serial_ports.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string kRmc =
    ais::testing::with_checksum("GPRMC,081836,A,1030.000,N,10645.000,E,5.5,90.0,130998,,,A", '$') + "\r\n";
// Well formed except for the missing checksum; detection must not take it as proof of NMEA.
const std::string kNoChecksum = "$GPHDT,123.4,T\r\n";
const std::string kPath = "/dev/ttyUSB0";

// What a device sends after a port is opened at one rate: everything it has sent by
// `elapsed`, the same every time the port is opened.
using DeviceStream = std::function<std::string(milliseconds elapsed)>;

// Counts the sending at time `first` as well as the later ones: with a period of 500 ms, 1200 ms
// elapsed gives three copies, sent at 0, 500 and 1000. The period must be above zero or the loop
// does not end.
DeviceStream every(milliseconds period, std::string bytes, milliseconds first = 0ms) {
  return [=](milliseconds elapsed) {
    std::string sent;
    for (auto at = first; at <= elapsed; at += period) sent += bytes;
    return sent;
  };
}

// Eight bytes per millisecond, so a 200 ms window hears about 1600 bytes, with no line ending or
// sentence start among them.
DeviceStream binary_noise() {
  return [](milliseconds elapsed) { return std::string(static_cast<std::size_t>(elapsed.count()) * 8, '\xFF'); };
}

// The defaults describe a port that opens but stays silent and does not hang up.
struct DeviceAtRate {
  DeviceStream stream{};
  std::optional<milliseconds> hang_up_after{};
};

// Plays a device stream in real time. Each read asks the stream for everything sent so far and
// hands over the part after `delivered_`, so a stream's longer output must begin with its earlier
// output unchanged.
class ScriptedPort final : public SerialPort {
 public:
  explicit ScriptedPort(DeviceAtRate device) : device_(std::move(device)) {}
  Result<std::size_t> read(std::span<char> buffer) override {
    const auto elapsed = std::chrono::duration_cast<milliseconds>(Steady::now() - opened_);
    // Tested before the data, so bytes not yet read at the hang-up are lost with the port.
    if (device_.hang_up_after && elapsed >= *device_.hang_up_after) return fail("Input/output error");
    const std::string sent = device_.stream ? device_.stream(elapsed) : std::string();
    if (sent.size() <= delivered_) {
      // An idle read returns zero bytes, which is not an error. The short sleep stands for the
      // read timeout and keeps the worker from spinning.
      std::this_thread::sleep_for(2ms);
      return std::size_t{0};
    }
    // Whatever does not fit stays for the next read: 100 new bytes and a 64-byte buffer give 64,
    // then 36.
    const std::size_t n = std::min(buffer.size(), sent.size() - delivered_);
    std::copy_n(sent.data() + delivered_, n, buffer.data());
    delivered_ += n;
    return n;
  }

 private:
  DeviceAtRate device_;
  // Set at construction, so reopening a port plays its stream from the start.
  Steady::time_point opened_ = Steady::now();
  std::size_t delivered_ = 0;
};

// A scripted device behind one port: per rate, what it sends; every open is recorded.
class ScriptedSerialPorts final : public SerialPortProvider {
 public:
  std::vector<SerialPortRecord> list() const override { return {}; }
  Result<std::unique_ptr<SerialPort>> open(const std::string& path, std::uint32_t baud,
                                           milliseconds read_timeout) const override {
    std::lock_guard lock(mutex_);
    // Recorded before the refusal below, so failed opens count too.
    opens_.push_back(baud);
    open_times_.push_back(Steady::now());
    // Matches the timeout set in the fixture's constructor, which shows that the link passes its
    // configured value on.
    EXPECT_EQ(read_timeout, 10ms);
    // The path is appended directly, so the refusal text has to bring its own trailing space.
    if (open_error_) return fail(*open_error_ + path);
    auto device = devices_.find(baud);
    // A rate with no script gets a silent device. The port holds its own copy of the script, so a
    // later change affects only later opens.
    return std::unique_ptr<SerialPort>(
        std::make_unique<ScriptedPort>(device == devices_.end() ? DeviceAtRate{} : device->second));
  }

  void at(std::uint32_t baud, DeviceAtRate device) {
    std::lock_guard lock(mutex_);
    devices_[baud] = std::move(device);
  }
  void refuse_opens(std::string text) {
    std::lock_guard lock(mutex_);
    open_error_ = std::move(text);
  }
  // Returns a copy taken under the lock, since the worker may be opening ports while the test
  // looks.
  std::vector<std::uint32_t> opens() const {
    std::lock_guard lock(mutex_);
    return opens_;
  }
  // When each open was asked for, as the link asked.
  std::vector<Steady::time_point> open_times() const {
    std::lock_guard lock(mutex_);
    return open_times_;
  }

 private:
  // `open` is const in the interface yet records its calls, hence the mutable members.
  mutable std::mutex mutex_;
  std::map<std::uint32_t, DeviceAtRate> devices_;
  std::optional<std::string> open_error_;
  mutable std::vector<std::uint32_t> opens_;
  mutable std::vector<Steady::time_point> open_times_;
};

class SerialLinkTest : public ::testing::Test {
 protected:
  // Sets delays short enough for tests: a normal window of 200 ms at each rate, and a long one of
  // 1000 ms. Tests that need another back-off change `context_->timing` before starting the link.
  SerialLinkTest() : store_(*open_ais_store(folder_ / "ais.sqlite3")) {
    LinksTiming timing;
    timing.backoff = {20ms, 40ms};
    timing.baud_window = 200ms;
    timing.baud_window_long = 1000ms;
    timing.serial_read_timeout = 10ms;
    context_ = std::make_shared<LinksContext>(store_, timing);
  }
  // Joins the worker before the members it uses, such as the store, are destroyed.
  ~SerialLinkTest() override { stop(); }

  // Makes a new link and stop flag each time, since a flag once set by `stop` would end the next
  // worker at once. An earlier worker must have ended or been stopped first, because `stop`
  // reaches only the latest one.
  void start(SerialSpec spec, LinkOrigin origin = LinkOrigin::automatic,
             std::shared_ptr<const SerialPortProvider> provider = nullptr) {
    LinkFields fields;
    fields.created = Steady::now();
    link_ = std::make_shared<LinkShared>(link_key(spec), "", origin, true, SourceKind::serial, fields);
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // Read at the time of the call, so a test that replaces `ports_` must do so before starting.
    if (!provider) provider = ports_;
    auto started = start_link_worker(WorkerInputs{spec, link_, stop_, context_, provider, std::nullopt, std::nullopt});
    ASSERT_TRUE(started.ok());
    worker_ = *started;
  }
  // The flag has to be set before the wait, or the wait would last as long as the link runs. Does
  // nothing if no worker was started.
  void stop() {
    if (stop_) stop_->store(true);
    if (worker_) worker_->wait();
  }
  SerialSpec detect(std::vector<std::uint32_t> bauds = {38400, 4800, 9600, 115200}) {
    // Rate 0 together with a candidate list asks for detection; a fixed rate comes with an empty
    // list.
    return SerialSpec{kPath, 0, std::move(bauds)};
  }
  LinkStatus status() { return read_link_status(*link_); }
  bool detecting() {
    return link_->with_fields([](const LinkFields& f) { return f.detecting; });
  }
  bool reaches(LinkState state, milliseconds within = 5s) {
    return testing::wait_for([&] { return status().state == state; }, within);
  }
  // The status first seen in `state`, read in one step with it: what changes after (a
  // retry's countdown, the error a reconnection clears) is as it was then.
  std::optional<LinkStatus> seen_in(LinkState state, milliseconds within = 5s) {
    LinkStatus seen;
    if (!testing::wait_for([&] { return (seen = status()).state == state; }, within)) return std::nullopt;
    return seen;
  }

  // Declared before the store, so the folder exists when the database is opened and outlives it on
  // destruction.
  testing::TempFolder folder_;
  AisStore store_;
  std::shared_ptr<LinksContext> context_;
  std::shared_ptr<ScriptedSerialPorts> ports_ = std::make_shared<ScriptedSerialPorts>();
  std::shared_ptr<LinkShared> link_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::optional<WorkerHandle> worker_;
};

TEST_F(SerialLinkTest, GarbageAtTheFirstRateThenTwoSentencesConfirmTheSecond) {
  ports_->at(38400, {binary_noise()});
  ports_->at(4800, {every(15ms, kRmc)});
  start(detect());
  ASSERT_TRUE(reaches(LinkState::connected));
  EXPECT_EQ(status().endpoint, "/dev/ttyUSB0 @ 4800");
  const auto opens = ports_->opens();
  EXPECT_EQ((std::vector<std::uint32_t>(opens.begin(), opens.begin() + 2)), (std::vector<std::uint32_t>{38400, 4800}));
  EXPECT_FALSE(detecting());
  EXPECT_EQ(status().last_error, std::nullopt);
  ASSERT_TRUE(testing::wait_for([&] { return status().sentences >= 4; }));
  // The device sends nothing but position sentences, so the two counters match only if those heard
  // during detection went through the same intake.
  EXPECT_EQ(status().gps_fixes, status().sentences) << "the detection's sentences are counted too";
}

// The first sentence arrives at once and earns the 1000 ms window; the second, at 500 ms, confirms
// the rate. With the 200 ms window alone the link would have moved on to 9600.
TEST_F(SerialLinkTest, ASlowDeviceGetsTheLongWindowAfterItsFirstSentence) {
  ports_->at(4800, {every(500ms, kRmc)});  // far beyond the 200 ms window
  start(detect({4800, 9600}));
  // Read in one step with the state: the third sentence comes 500 ms later.
  const auto connected = seen_in(LinkState::connected, 3s);
  ASSERT_TRUE(connected);
  EXPECT_EQ(ports_->opens(), std::vector<std::uint32_t>{4800});
  EXPECT_EQ(connected->sentences, 2u);
}

// Two sentences confirm the rate, and the third arrives in the same burst. Nothing follows for an
// hour, so a count of three proves that the rest of the buffer was not dropped.
TEST_F(SerialLinkTest, SentencesReadTogetherWithTheConfirmingOneAreKept) {
  ports_->at(4800, {every(1h, kRmc + kRmc + kRmc)});  // one burst, then nothing
  start(detect({4800}));
  ASSERT_TRUE(reaches(LinkState::connected));
  EXPECT_TRUE(testing::wait_for([&] { return status().sentences == 3; })) << status().sentences;
}

TEST_F(SerialLinkTest, AnAutomaticPortWithoutNmeaAtAnyRateIsGivenUp) {
  struct Case {
    const char* name;
    DeviceStream stream;
  } cases[] = {{"binary", binary_noise()}, {"sentences without checksums", every(2ms, kNoChecksum)}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new provider for each case, so the list of opens starts empty and shows exactly one pass
    // over the four rates.
    ports_ = std::make_shared<ScriptedSerialPorts>();
    for (auto baud : {38400u, 4800u, 9600u, 115200u}) ports_->at(baud, {c.stream});
    start(detect());
    ASSERT_TRUE(testing::wait_for([&] { return worker_->ended(); }));
    const auto seen = status();
    EXPECT_EQ(seen.state, LinkState::error);
    EXPECT_EQ(seen.last_error, "Không thấy dữ liệu NMEA ở các tốc độ 38400, 4800, 9600, 115200");
    EXPECT_TRUE(link_->with_fields([](const LinkFields& f) { return f.not_nmea; }));
    EXPECT_EQ(seen.sentences, 0u);
    EXPECT_EQ(ports_->opens(), (std::vector<std::uint32_t>{38400, 4800, 9600, 115200}));
  }
}

// An automatic port would end here, but one the user named keeps trying and is not marked as
// lacking NMEA. The countdown of 2 seconds shows that the last back-off entry was used, not the 20
// ms first one.
TEST_F(SerialLinkTest, AManualPortWithoutNmeaRetriesAfterTheLongestDelay) {
  context_->timing.backoff = {20ms, 2s};
  for (auto baud : {4800u, 9600u}) ports_->at(baud, {binary_noise()});
  start(detect({4800, 9600}), LinkOrigin::manual);
  const auto retrying = seen_in(LinkState::retrying);
  ASSERT_TRUE(retrying);
  EXPECT_EQ(retrying->last_error, "Không thấy dữ liệu NMEA ở các tốc độ 4800, 9600");
  EXPECT_EQ(retrying->retry_in_sec, 2u);
  EXPECT_FALSE(link_->with_fields([](const LinkFields& f) { return f.not_nmea; }));
}

TEST_F(SerialLinkTest, ASilentPortCyclesWithALongFirstWindowAndSaysItWaits) {
  start(detect({4800, 9600}));
  ASSERT_TRUE(testing::wait_for([&] { return status().last_error == "Cổng chưa gửi dữ liệu, đang chờ…"; }));
  EXPECT_EQ(status().state, LinkState::connecting);
  EXPECT_TRUE(detecting());
  ASSERT_TRUE(testing::wait_for([&] { return ports_->opens().size() >= 4; }, 5s));
  const auto opened = ports_->open_times();
  // Two rates per pass make opens 2 and 3 the second pass, and the gap between them is the time
  // spent at 4800. It has to be the long window, not 200 ms.
  EXPECT_GE(opened[3] - opened[2], 1000ms) << "the first rate of the next pass listens longer";
}

TEST_F(SerialLinkTest, ADeviceThatChangesRateIsDetectedAgainWithoutBackOff) {
  // Longer than the 3 s wait below, so a third open in that time can't have come after a back-off.
  context_->timing.backoff = {10s};
  // Sentences for 100 ms, then a flood of text at the wrong rate.
  auto stream = [](milliseconds elapsed) {
    // The clamp freezes the sentences at the six sent from 0 to 100 ms, keeping the earlier bytes
    // unchanged as the flood grows. At 110 ms the stream is those six plus 640 letters.
    std::string sent = every(20ms, kRmc)(std::min(elapsed, milliseconds(100)));
    if (elapsed > 100ms) sent += std::string(static_cast<std::size_t>((elapsed - 100ms).count()) * 64, 'x');
    return sent;
  };
  ports_->at(4800, {stream});
  start(detect({4800, 9600}));
  ASSERT_TRUE(testing::wait_for([&] { return ports_->opens().size() >= 3; }, 3s)) << "detected again";
  const auto opens = ports_->opens();
  EXPECT_EQ((std::vector<std::uint32_t>(opens.begin(), opens.begin() + 2)), (std::vector<std::uint32_t>{4800, 4800}));
  EXPECT_NE(status().state, LinkState::retrying);

  // The same device on a fixed rate keeps its rate.
  stop();
  ports_ = std::make_shared<ScriptedSerialPorts>();
  ports_->at(9600, {stream});
  start(SerialSpec{kPath, 9600, {}});
  ASSERT_TRUE(reaches(LinkState::connected));
  EXPECT_EQ(status().endpoint, "/dev/ttyUSB0 @ 9600");
  // Leaves about 500 ms of flood after the last sentence, time in which a detecting link would
  // have reopened the port.
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(ports_->opens(), std::vector<std::uint32_t>{9600});
  EXPECT_EQ(status().state, LinkState::connected);
  EXPECT_FALSE(link_->with_fields([](const LinkFields& f) { return f.not_nmea; }));
}

TEST_F(SerialLinkTest, AHangUpIsLostAtOnceAndTheRateIsReopened) {
  context_->timing.backoff = {300ms};
  ports_->at(38400, {binary_noise()});
  // Hangs up 150 ms after each open, long after two sentences sent 10 ms apart have confirmed the
  // rate.
  ports_->at(4800, {every(10ms, kRmc), 150ms});
  start(detect({38400, 4800}));
  ASSERT_TRUE(reaches(LinkState::connected));
  // Far within the 90 s silence limit; read as the retry began, since the reconnection
  // 300 ms later clears the error.
  const auto retrying = seen_in(LinkState::retrying, 10s);
  ASSERT_TRUE(retrying) << "not after the silence limit";
  EXPECT_EQ(retrying->last_error, "Mất kết nối cổng: Input/output error");
  ASSERT_TRUE(testing::wait_for([&] { return ports_->opens().size() >= 3; }));
  // The opens run 38400, 4800, 4800: the reconnection does not go back to the first candidate.
  EXPECT_EQ(ports_->opens().back(), 4800u) << "reopened at the rate it had";
}

TEST_F(SerialLinkTest, OpenFailuresRetryWithTheProvidersText) {
  ports_->refuse_opens("Không thấy cổng ");
  start(SerialSpec{kPath, 4800, {}}, LinkOrigin::manual);
  ASSERT_TRUE(reaches(LinkState::retrying));
  // The provider's text reaches the user as it is, without the lost-connection prefix that a
  // failed read gets.
  EXPECT_EQ(status().last_error, "Không thấy cổng /dev/ttyUSB0");
  EXPECT_EQ(status().endpoint, "/dev/ttyUSB0 @ 4800");
}

// The real opener over a pseudo-terminal pair, as a user names a port: its link.
TEST_F(SerialLinkTest, PseudoTerminalDetectionIntakeAndUnplug) {
  if (!testing::socat_installed()) GTEST_SKIP() << "socat is not installed";
  testing::PtyPair pair(folder_.path());
  ASSERT_TRUE(pair.ready());
  context_->timing.serial_read_timeout = 250ms;
  // The device thread starts only once the link is connecting, so the window must be long enough
  // for its first sentences to arrive.
  context_->timing.baud_window = 3s;
  // Keeps the link in its retry state long enough for the polling at the end to see it.
  context_->timing.backoff = {5s};
  auto system_ports = std::make_shared<SystemSerialPorts>();
  // A pseudo-terminal takes any rate, so the first candidate is confirmed.
  start(SerialSpec{pair.port(), 0, {4800, 9600}}, LinkOrigin::manual, system_ports);
  ASSERT_TRUE(testing::wait_for([&] { return status().state == LinkState::connecting; }));
  std::atomic<bool> sending{true};
  std::thread device([&] {
    while (sending) {
      pair.send(kRmc);
      std::this_thread::sleep_for(20ms);
    }
  });
  // Stored and asserted only after the join: leaving the test with the thread still joinable would
  // terminate the whole program.
  const bool connected = reaches(LinkState::connected);
  sending = false;
  device.join();
  ASSERT_TRUE(connected);
  EXPECT_EQ(status().endpoint, pair.port() + " @ 4800");
  EXPECT_GE(status().sentences, 2u);
  EXPECT_FALSE(system_ports->open(pair.port(), 4800, 250ms).ok()) << "the link holds the port";

  pair.unplug();
  ASSERT_TRUE(reaches(LinkState::retrying, 10s)) << "lost at once, not after the 90 s silence limit";
  // Only the prefix is compared, because the rest is the system's own error text.
  EXPECT_TRUE(status().last_error->starts_with("Mất kết nối cổng: ")) << *status().last_error;
}

}  // namespace
}  // namespace pelora
