// A serial link: a fixed rate, or the rate found by listening at each candidate in turn
// until two sentences with a valid checksum arrive. Many GPS and AIS receivers do not
// say at which rate they send.
#include <algorithm>
#include <thread>

#include "app/links/link_intake.h"
#include "core/links/links_config.h"
#include "core/nmea/sentence_validator.h"

namespace pelora {
namespace {

using Steady = std::chrono::steady_clock;

constexpr std::size_t kDetectReadBytes = 2048;
constexpr std::size_t kConnectedReadBytes = 4096;
// Keeps the loops from spinning when a read returns at once with nothing.
constexpr auto kEmptyReadPause = std::chrono::milliseconds(20);
// A window whose splitter dropped more (control bytes, bytes above 126, overlong lines)
// or that held more text without a valid sentence is not NMEA at that rate.
constexpr std::uint64_t kDroppedBytesLimit = 7;
constexpr std::size_t kTextBytesLimit = 255;
// A detected rate is given up after this many bytes without a sentence (and three
// windows of time): the device switched to another rate.
constexpr std::size_t kNoLongerNmeaBytes = 4097;
constexpr const char* kLostPrefix = "Mất kết nối cổng: ";
constexpr const char* kNoDataYet = "Cổng chưa gửi dữ liệu, đang chờ…";
constexpr const char* kNoLongerNmea = "Dữ liệu không còn là NMEA, đang dò lại tốc độ baud";

// undecided covers silence, a little text, and a window with a single valid sentence.
enum class BaudOutcome { confirmed, not_nmea, undecided, lost, stopped };
// After no_longer_nmea the rate is detected anew; after silent or lost the port is opened again at
// the same rate once the retry wait is over.
enum class SerialEnd { stopped, no_longer_nmea, silent, lost };

struct Listened {
  BaudOutcome outcome = BaudOutcome::undecided;
  std::string message;  // lost: why
  // Tells a silent window from one with too little data to judge; detect_rate picks the length of
  // a later window by it.
  bool bytes_read = false;
};

struct Ended {
  SerialEnd end = SerialEnd::stopped;
  std::string message;  // lost: why
  bool got_nmea = false;
};

// What a detection gives the loop: a confirmed open port, or what to do instead.
struct Detection {
  // The default matters: detect_rate returns {} to mean stop. With again, any wait has already
  // taken place, so the caller loops straight away.
  enum Kind { confirmed, again, stop, not_nmea } kind = stop;
  std::unique_ptr<SerialPort> port{};
  std::uint32_t rate = 0;
};

// For example, 4800 and 38400 give "4800, 38400".
std::string joined_rates(const std::vector<std::uint32_t>& bauds) {
  std::string text;
  for (auto baud : bauds) text += (text.empty() ? "" : ", ") + std::to_string(baud);
  return text;
}

// Runs one serial link on the calling thread. run gets an open port, at the fixed rate or through
// detect_rate, hands it to connected, and decides from the way that ended whether to wait, detect
// again or finish. Sentences heard during detection go into the same run_.lines as later ones, so
// none is lost between the two phases.
class SerialLink {
 public:
  SerialLink(LinkRun& run, const SerialSpec& spec)
      : run_(run),
        spec_(spec),
        timing_(run.inputs.context->timing),
        link_(*run.inputs.link),
        bauds_(spec.bauds.empty() ? default_links_config().serial_bauds : spec.bauds) {}

  void run() {
    const bool detect = spec_.baud == 0;
    std::uint32_t rate = spec_.baud;  // 0 until a detection confirms one
    while (!run_.stopping()) {
      std::unique_ptr<SerialPort> port;
      // A detected rate stays set after a loss, so the port is then reopened without a new
      // detection.
      if (rate != 0) {
        set_link_connecting(link_, serial_endpoint_text(spec_.path, rate));
        auto opened = open(rate);
        if (!opened) {
          if (!run_.retry(opened.error())) return;
          continue;
        }
        port = std::move(opened).value();
      } else {
        Detection found = detect_rate();
        if (found.kind == Detection::again) continue;
        // Both stop and not_nmea end the worker.
        if (found.kind != Detection::confirmed) return;
        port = std::move(found.port);
        rate = found.rate;
      }

      const Ended ended = connected(*port, rate, detect);
      // Closed before any wait or new detection, which has to open the same port again.
      port.reset();
      // A half line from this connection must not join the first bytes of the next. The reset
      // belongs here and not after a detection, which feeds its own half line into run_.lines.
      reset_line_state(run_.lines);
      // Only sentences reset the delays; a port that opens but sends none keeps its place in them.
      if (ended.got_nmea) run_.backoff.reset();
      switch (ended.end) {
        case SerialEnd::stopped:
          return;
        case SerialEnd::no_longer_nmea:
          mark_link_lost(link_, kNoLongerNmea);
          rate = 0;
          // Continues the outer loop and so skips the retry wait: detection starts at once.
          continue;
        case SerialEnd::silent: {
          const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timing_.stream_idle_timeout).count();
          mark_link_lost(link_, "Không có dữ liệu trong " + std::to_string(seconds) + " giây, đang mở lại cổng");
          break;
        }
        case SerialEnd::lost:
          mark_link_lost(link_, ended.message);
          break;
      }
      if (!run_.retry()) return;
    }
  }

 private:
  Result<std::unique_ptr<SerialPort>> open(std::uint32_t baud) const {
    const auto& provider = run_.inputs.serial_ports;
    // Without a provider this fails like any other open and goes through the same retry.
    if (!provider) return fail("Không mở được cổng " + spec_.path);
    return provider->open(spec_.path, baud, timing_.serial_read_timeout);
  }

  void set_detecting(bool on) {
    link_.with_fields([&](LinkFields& f) { f.detecting = on; });
  }

  // Listens at each rate in turn, round after round. A rate marked as not NMEA stays marked in
  // later rounds, though it is still tried; the search is given up once all are marked. With two
  // rates, the first marked in round one and the second in round two, it ends after round two.
  Detection detect_rate() {
    set_detecting(true);
    std::vector<bool> marked(bauds_.size(), false);
    bool long_first_window = false;
    for (;;) {
      bool data_seen = false;
      for (std::size_t i = 0; i < bauds_.size(); ++i) {
        const std::uint32_t baud = bauds_[i];
        if (run_.stopping()) {
          set_detecting(false);
          return {};
        }
        set_link_connecting(link_, serial_endpoint_text(spec_.path, baud));
        auto opened = open(baud);
        if (!opened) {
          set_detecting(false);
          return {run_.retry(opened.error()) ? Detection::again : Detection::stop};
        }
        auto port = std::move(opened).value();
        // After a round without a single byte, the first rate gets the long window, so that a
        // device that seldom sends has more time to be heard.
        const auto window = i == 0 && long_first_window ? timing_.baud_window_long : timing_.baud_window;
        nmea::LineSplitter detector;
        const Listened heard = listen(*port, detector, window);
        switch (heard.outcome) {
          case BaudOutcome::confirmed:
            set_detecting(false);
            // The detector has already taken the start of an unfinished line from the port;
            // passing it on lets the first read in connected complete that sentence.
            feed_link_bytes(run_.lines, detector.partial_line());
            return {Detection::confirmed, std::move(port), baud};
          case BaudOutcome::not_nmea:
            marked[i] = true;
            data_seen = true;
            break;
          case BaudOutcome::undecided:
            data_seen = data_seen || heard.bytes_read;
            break;
          case BaudOutcome::lost:
            // Closed first, so that the port is not held open during the retry wait.
            port.reset();
            set_detecting(false);
            return {run_.retry(heard.message) ? Detection::again : Detection::stop};
          case BaudOutcome::stopped:
            set_detecting(false);
            return {};
        }
      }
      if (std::all_of(marked.begin(), marked.end(), [](bool m) { return m; })) {
        set_detecting(false);
        return no_nmea_at_any_rate();
      }
      long_first_window = !data_seen;
      if (!data_seen) link_.with_fields([](LinkFields& f) { f.last_error = kNoDataYet; });
    }
  }

  // A manual port keeps trying after the longest delay; an automatic one is given up, so
  // that the supervisor leaves the port alone.
  Detection no_nmea_at_any_rate() {
    std::string message = "Không thấy dữ liệu NMEA ở các tốc độ " + joined_rates(bauds_);
    if (link_.origin == LinkOrigin::manual) {
      const auto& backoff = timing_.backoff;
      // The last configured delay, or 30 seconds when none is configured.
      const auto delay = backoff.empty() ? std::chrono::milliseconds(30'000) : backoff.back();
      const bool go_on = wait_for_retry(link_, *run_.inputs.stop, run_.inputs.context->stop, delay, std::move(message));
      return {go_on ? Detection::again : Detection::stop};
    }
    link_.with_fields([&](LinkFields& f) {
      // forget_and_mark in the supervisor reads this flag and adds the path to not_nmea_ports; the
      // worker itself ends when run sees not_nmea.
      f.not_nmea = true;
      f.state = LinkState::error;
      f.last_error = std::move(message);
      f.connected_since.reset();
    });
    return {Detection::not_nmea};
  }

  // One listening window at one rate; valid sentences count and are stored at once.
  Listened listen(SerialPort& port, nmea::LineSplitter& detector, std::chrono::milliseconds window) {
    const auto opened_at = Steady::now();
    auto deadline = opened_at + window;
    std::vector<char> buffer(kDetectReadBytes);
    std::size_t text_bytes = 0;
    int valid = 0;
    Listened heard;
    while (Steady::now() < deadline) {
      if (run_.stopping()) return {BaudOutcome::stopped, {}, heard.bytes_read};
      auto read = port.read(buffer);
      if (!read) return {BaudOutcome::lost, kLostPrefix + read.error(), heard.bytes_read};
      // An empty read means that nothing came in time, not that the port is gone.
      if (*read == 0) {
        std::this_thread::sleep_for(kEmptyReadPause);
        continue;
      }
      heard.bytes_read = true;
      const auto lines = nmea::split_lines(detector, std::string_view(buffer.data(), *read));
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto validated = nmea::validate_sentence(lines[i]);
        if (!validated || validated->checksum != nmea::ChecksumState::valid) {
          // Finished lines without a valid checksum count as text, also those that carry no
          // checksum at all.
          text_bytes += lines[i].size();
          continue;
        }
        process_lines(run_.lines, {lines[i]});
        // One match could be chance, so the rate is confirmed by the second.
        if (++valid == 2) {
          // The rest of this read belongs to the link as well.
          process_lines(run_.lines,
                        std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end()));
          heard.outcome = BaudOutcome::confirmed;
          return heard;
        }
        // The first valid sentence gives the second more time, counted from the opening and not
        // from now. With windows of 2 s and 10 s, a sentence at 1.5 s moves the end to 10 s; max
        // keeps it from ever moving closer.
        deadline = std::max(deadline, opened_at + timing_.baud_window_long);
      }
    }
    // A single valid sentence rules out not_nmea. Otherwise 8 dropped bytes are enough and 7 are
    // not; 200 bytes of finished lines and 56 of an unfinished one make 256, which is over the
    // text limit.
    if (valid == 0 && (detector.dropped_bytes() > kDroppedBytesLimit ||
                       text_bytes + detector.partial_line().size() > kTextBytesLimit)) {
      heard.outcome = BaudOutcome::not_nmea;
    }
    return heard;
  }

  Ended connected(SerialPort& port, std::uint32_t rate, bool detect) {
    set_link_state(link_, LinkState::connected, serial_endpoint_text(spec_.path, rate));
    // Both times start at the opening, as if data had just come, so a port that never sends is
    // also closed after the idle limit.
    auto last_byte = Steady::now();
    auto last_sentence = last_byte;
    std::size_t bytes_since_sentence = 0;
    Ended ended;
    std::vector<char> buffer(kConnectedReadBytes);
    for (;;) {
      if (run_.stopping()) return ended;
      auto read = port.read(buffer);
      if (!read) {
        ended.end = SerialEnd::lost;
        ended.message = kLostPrefix + read.error();
        return ended;
      }
      const auto now = Steady::now();
      if (*read > 0) {
        last_byte = now;
        const auto counts = feed_link_bytes(run_.lines, std::string_view(buffer.data(), *read));
        if (counts.sentences > 0) {
          last_sentence = now;
          ended.got_nmea = true;
          bytes_since_sentence = 0;
        } else {
          bytes_since_sentence += *read;
          // Both limits must be passed: a fast burst of bad bytes is not enough, nor is a long
          // time with few bytes. A link with a fixed rate never ends this way.
          if (detect && bytes_since_sentence >= kNoLongerNmeaBytes && now - last_sentence > 3 * timing_.baud_window) {
            ended.end = SerialEnd::no_longer_nmea;
            return ended;
          }
        }
      } else {
        std::this_thread::sleep_for(kEmptyReadPause);
      }
      // Any byte counts here, not only sentences, so a port that sends unreadable data is not
      // silent.
      if (Steady::now() - last_byte >= timing_.stream_idle_timeout) {
        ended.end = SerialEnd::silent;
        return ended;
      }
    }
  }

  LinkRun& run_;
  // This and the other references must outlive the object; run_serial_link ensures it by keeping
  // the object only for the length of its call.
  const SerialSpec& spec_;
  const LinksTiming& timing_;
  LinkShared& link_;
  // Not changed during the run, as detect_rate indexes its marks by position in this list.
  const std::vector<std::uint32_t> bauds_;
};

}  // namespace

void run_serial_link(LinkRun& run, const SerialSpec& spec) { SerialLink(run, spec).run(); }

}  // namespace pelora
