/*
 * Exercises the AIS and GPS links at rising levels: the retry delays alone, batches of lines under
 * a clock the test moves by hand, workers reading real loopback sockets, and finally the commands
 * of the invoke handler. A worker runs beside the test and shares its status, so the worker tests
 * start a link, wait for a state, send sentences and then wait for the counters to move.
 * Everything stored goes to a SQLite file in a temporary folder, which has to outlive the worker.
 * A test that runs several workers stops and waits for one before starting the next.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <sqlite3.h>

#include <fstream>
#include <thread>

#include "ais_test_encoder.h"
#include "app/lib/router.h"
#include "app/links/link_intake.h"
#include "app/links/link_thread.h"
#include "app/links/links_handle.h"
#include "app/links/links_status.h"
#include "app/tests/fake_responder.h"
#include "core/base/owned_fd.h"
#include "core/links/link_lines.h"
#include "core/store/ais_state.h"
#include "core/store/nmea_import.h"
#include "core/store/vessel_positions.h"
#include "core/tests/loopback_port.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;
namespace enc = ais::testing;

// A savepoint journal larger than 64 KiB goes to a temporary file, and making its name
// leaves errno at ENOENT. A store grown by real traffic gets there now and then (an upsert
// that splits B-tree pages); these tests spill every journal, so each batch's store work
// leaves that errno behind, as the worst case of the field does. Set before SQLite starts.
const int kSpillEveryJournal = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 0);

// The vessel lies at longitude 106.75 and latitude 10.5. A position message of this kind fits in
// one sentence, so front() is the whole message and one call adds one sentence and one AIS message
// to the counters.
std::string position_sentence(std::uint32_t mmsi, bool own = false) {
  enc::Motion motion{85, enc::raw_degrees(106.75), enc::raw_degrees(10.5), 450, 44};
  enc::SentenceOptions options;
  options.own = own;
  return enc::to_sentences(enc::class_a_position(1, mmsi, 0, motion), options).front();
}

std::string lines_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

std::string gps(std::string_view body) { return enc::with_checksum(body, '$'); }

// 10645.000 E is 106 degrees 45.000 minutes, or 106.75, and 1030.000 N is 10.5: the same place as
// position_sentence. The date field says 13 September 1998, while the tests expect stored times in
// 2026, so a time taken from the sentence instead of the link's clock would show up.
const std::string kRmc = gps("GPRMC,081836,A,1030.000,N,10645.000,E,5.5,90.0,130998,,,A");
const std::string kHdt = gps("GPHDT,123.4,T");
const std::string kVtg = gps("GPVTG,54.7,T,,M,5.5,N,10.2,K,A");

// The seventh call still gives 30 s: once the list 1, 2, 5, 10, 30 is used up, its last entry
// repeats until reset() goes back to the first. An empty list gives 1 s each time, so a link
// without configured delays still pauses between attempts.
TEST(Backoff, GrowsToItsLastEntryAndResets) {
  BackoffSequence standard(LinksTiming{}.backoff);
  std::vector<long> seconds;
  for (int i = 0; i < 7; ++i)
    seconds.push_back(std::chrono::duration_cast<std::chrono::seconds>(standard.next()).count());
  EXPECT_EQ(seconds, (std::vector<long>{1, 2, 5, 10, 30, 30, 30}));
  standard.reset();
  EXPECT_EQ(standard.next(), 1s);
  BackoffSequence empty({});
  EXPECT_EQ(empty.next(), 1s);
  EXPECT_EQ(empty.next(), 1s);
}

// Runs process_lines directly on the test's thread, without socket or worker. The order of the
// members matters: the folder must exist before the store opens in it, and the store, context,
// link and now_ must be ready before lines_, which is built from them. Destruction runs the other
// way, so the folder goes last.
class LineProcessingTest : public ::testing::Test {
 protected:
  LineProcessingTest()
      : store_(*open_ais_store(folder_ / "ais.sqlite3")),
        context_(std::make_shared<LinksContext>(store_, LinksTiming{})),
        link_(std::make_shared<LinkShared>("udp:10110", "UDP 10110", LinkOrigin::automatic, true, SourceKind::udp,
                                           LinkFields{})),
        lines_(context_, link_, [this] { return now_; }) {}

  // Copies the fields out through with_fields, so a test compares one snapshot rather than fields
  // read at different moments.
  LinkFields fields() {
    return link_->with_fields([](const LinkFields& f) { return f; });
  }
  std::optional<VesselPosition> own() { return *latest_own_vessel_position(store_); }
  std::int64_t own_updates() {
    auto db = lock_ais_store(store_);
    auto st = (*db)->prepare("SELECT COUNT(*) FROM ais_track_samples WHERE is_own = 1");
    if (!st || !*st->step()) return -1;
    return st->int64(0);
  }

  testing::TempFolder folder_;
  AisStore store_;
  std::shared_ptr<LinksContext> context_;
  std::shared_ptr<LinkShared> link_;
  // 08:00:00 UTC. The clock lambda reads this member at each call, so adding to it moves the
  // link's time without sleeping, and expected timestamps can be exact.
  SystemTime now_ = SystemTime(std::chrono::sys_days(std::chrono::year(2026) / 12 / 13)) + 8h;
  LinkLineState lines_;
};

TEST_F(LineProcessingTest, CountsWhatEachLineIs) {
  // Swaps the last checksum digit for a different one: 0 becomes 1 and anything else becomes 0, so
  // the result can't match by chance. The line is passed twice to show that repeats are counted,
  // not merged.
  std::string bad = position_sentence(366000001);
  bad.back() = bad.back() == '0' ? '1' : '0';
  EXPECT_EQ(process_lines(lines_, {bad, bad}), (BatchCounts{0, 2, 0, 0}));
  EXPECT_FALSE(fields().last_message_at) << "only bad checksums: no message time";
  EXPECT_EQ(read_link_status(*link_).rate_per_min, 0u);
  // Lines that don't look like sentences appear in no counter, not even as bad checksums, so stray
  // text on a port doesn't look like a damaged signal.
  EXPECT_EQ(process_lines(lines_, {"", "hello", "  "}), (BatchCounts{}));

  // A sentence of another kind, and one without checksum that the AIS decoder refuses, count
  // as sentences only.
  EXPECT_EQ(process_lines(lines_, {position_sentence(366000001), kRmc, "$GPXTE,A,A,0.67,L,N*6F", "!AIVDM,no"}),
            (BatchCounts{4, 0, 1, 1}));
  // The link's fields add up over all batches, while process_lines returns the counts of one
  // batch: the 2 bad checksums come from the first call and the 4 sentences from the last.
  const auto f = fields();
  EXPECT_EQ(f.sentences, 4u);
  EXPECT_EQ(f.bad_checksum, 2u);
  EXPECT_EQ(f.last_message_at, now_);
  EXPECT_EQ(context_->sentences_received.load(), 4u);
  EXPECT_EQ(read_link_status(*link_).rate_per_min, 4u);
  auto targets = list_live_targets(store_, "2026-12-13T00:00:00Z", 10);
  ASSERT_TRUE(targets.ok());
  EXPECT_EQ(targets->size(), 2u) << "the vessel and the own GPS fix";
}

TEST_F(LineProcessingTest, OwnVesselWritesAtMostEveryTwoSeconds) {
  // VTG carries speed and course but no position, so it is not a fix and by itself causes no
  // write.
  EXPECT_EQ(process_lines(lines_, {kVtg}).gps_fixes, 0u);
  EXPECT_FALSE(own()) << "no position waits: nothing written";
  // Fixes come at 0, 1, 2, 3 and 4 s. Those at 1 and 3 s fall inside the two-second gap and are
  // not written; the one at 4 s is, because a gap of exactly 2 s is enough. The clock then stands
  // at 5 s.
  for (int s = 0; s < 5; ++s) {
    process_lines(lines_, {kRmc});
    now_ += 1s;
  }
  ASSERT_TRUE(own());
  EXPECT_EQ(own()->mmsi, 0u);
  EXPECT_EQ(own()->name, "Tàu mình (GPS)");
  EXPECT_EQ(own()->position_at, "2026-12-13T08:00:04.000Z") << "written at 0, 2 and 4 s";

  // A VDO teaches the own MMSI; the next writes go there, without a name.
  process_lines(lines_, {position_sentence(574110009, true)});
  EXPECT_EQ(context_->learned_own_mmsi.load(), 574110009u);
  // Moves the clock from 5 s to 7 s, which is 3 s after the last GPS write, so the next fix is due
  // and must go to the learned MMSI instead of 0.
  now_ += 2s;
  process_lines(lines_, {kRmc});
  EXPECT_EQ(own()->mmsi, 574110009u);
}

TEST_F(LineProcessingTest, MotionOlderThanTenSecondsIsLeftOut) {
  process_lines(lines_, {kHdt});
  // Exactly 10 s is still fresh enough: the limit is inclusive. This is also the first own-vessel
  // write of the test, so the two-second gap can't hold it back.
  now_ += 10s;
  process_lines(lines_, {kRmc});
  EXPECT_EQ(own()->heading, 123.4) << "10 s old";
  process_lines(lines_, {kHdt});
  now_ += 11s;
  process_lines(lines_, {gps("GPGGA,081836,1030.000,N,10645.000,E,1,08,0.9,5.0,M,,M,,")});
  EXPECT_EQ(own()->heading, 123.4) << "11 s old: not written, the stored value stays";
}

TEST_F(LineProcessingTest, StoreFailuresReachTheLinksError) {
  {
    // The block ends the hold on the store before process_lines needs it. With the table gone, the
    // message still counts as decoded, and the failed write is reported only through the link's
    // last_error.
    auto db = lock_ais_store(store_);
    ASSERT_TRUE((*db)->exec("DROP TABLE ais_targets").ok());
  }
  EXPECT_EQ(process_lines(lines_, {position_sentence(366000001)}).ais_messages, 1u);
  ASSERT_TRUE(fields().last_error);
  EXPECT_TRUE(fields().last_error->starts_with("Lỗi ghi lịch sử AIS: ")) << *fields().last_error;
}

// ---- Loopback peers: every socket on 127.0.0.1.

std::uint16_t free_port(int type) { return testing::free_loopback_port(type); }

// Port and address go in network byte order. Port 0 is valid here too: LoopbackServer passes it to
// let the kernel pick a free port.
sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Each call opens its own socket, so the two halves of a sentence sent by two calls come from
// separate senders, and the worker still has to join them.
void send_datagram(std::uint16_t port, std::string_view bytes) {
  OwnedFd fd(::socket(AF_INET, SOCK_DGRAM, 0));
  const auto to = loopback(port);
  ::sendto(fd.get(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Runs real workers with waits cut to fractions of a second, so that retries and read timeouts
// happen within a test. Tests that need other timing or another resolver change context_ before
// calling start().
class LinkWorkerTest : public ::testing::Test {
 protected:
  LinkWorkerTest() : store_(*open_ais_store(folder_ / "ais.sqlite3")) {
    LinksTiming timing;
    timing.backoff = {50ms, 100ms, 200ms};
    timing.udp_read_timeout = 50ms;
    timing.tcp_read_timeout = 50ms;
    timing.tcp_connect_timeout = 500ms;
    context_ = std::make_shared<LinksContext>(store_, timing);
    context_->udp_bind_address = "127.0.0.1";
  }
  // The body runs before any member is destroyed, so the worker has finished before the store and
  // folder it uses go away. Both checks are needed for a test that ends before start() has set
  // them.
  ~LinkWorkerTest() override {
    if (stop_) stop_->store(true);
    if (worker_) worker_->wait();
  }

  // Every worker gets a fresh link and a fresh stop flag, as the flag of a stopped worker stays
  // true. The old flag and handle are replaced here, and the destructor sees only the latest, so
  // an earlier worker must be stopped and waited for first.
  void start(LinkSpec spec) {
    LinkFields fields;
    fields.created = std::chrono::steady_clock::now();
    link_ = std::make_shared<LinkShared>(link_key(spec), "", LinkOrigin::manual, true, spec_kind(spec), fields);
    stop_ = std::make_shared<std::atomic<bool>>(false);
    auto started = start_link_worker(WorkerInputs{spec, link_, stop_, context_, nullptr, std::nullopt, std::nullopt});
    ASSERT_TRUE(started.ok());
    worker_ = *started;
  }
  LinkStatus status() { return read_link_status(*link_); }
  bool reaches(LinkState state) {
    return testing::wait_for([&] { return status().state == state; }, 5s);
  }
  // The status first seen in `state`, read in one step with it: what changes after (a
  // retry's countdown) is as it was then.
  std::optional<LinkStatus> seen_in(LinkState state) {
    LinkStatus seen;
    if (!testing::wait_for([&] { return (seen = status()).state == state; }, 5s)) return std::nullopt;
    return seen;
  }

  testing::TempFolder folder_;
  AisStore store_;
  std::shared_ptr<LinksContext> context_;
  std::shared_ptr<LinkShared> link_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::optional<WorkerHandle> worker_;
};

TEST_F(LinkWorkerTest, UdpTakesLastSentencesWithoutLineEndsAndWaitsForHalves) {
  const auto port = free_port(SOCK_DGRAM);
  start(UdpSpec{port});
  ASSERT_TRUE(reaches(LinkState::listening));
  // The status shows the wildcard address even though the fixture binds the socket to 127.0.0.1.
  EXPECT_EQ(status().endpoint, "0.0.0.0:" + std::to_string(port));

  // No line end follows, yet the sentence must count without waiting for another datagram.
  send_datagram(port, position_sentence(366000001));
  ASSERT_TRUE(testing::wait_for([&] { return status().sentences == 1; }));
  const std::string sentence = position_sentence(366000002);
  send_datagram(port, sentence.substr(0, 20));
  // 100 ms is twice the read timeout, so the worker has time to find the port quiet while holding
  // the first 20 characters. It must neither count them nor throw them away.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(status().sentences, 1u) << "half a sentence waits";
  send_datagram(port, sentence.substr(20) + "\r\n");
  ASSERT_TRUE(testing::wait_for([&] { return status().sentences == 2; }));
  EXPECT_EQ(status().ais_messages, 2u);

  // A burst larger than one batch loses nothing between batches.
  for (std::uint32_t i = 0; i < 700; ++i) send_datagram(port, position_sentence(366100000 + i % 50) + "\r\n");
  // The 2 sentences from before plus the burst of 700 make 702. The burst reuses 50 MMSIs, so it
  // tests the counting of lines, not the number of vessels.
  ASSERT_TRUE(testing::wait_for([&] { return status().sentences == 702; })) << status().sentences;

  // The final state is read only after wait() returns, when the worker can no longer change it.
  stop_->store(true);
  worker_->wait();
  EXPECT_EQ(status().state, LinkState::stopped);
}

// A long receiver log: the real receivers' sample (message types 1 to 27), then rounds of
// every kind the encoder writes (positions of class A and B, static data in two parts,
// type 24 pairs, base stations, aids to navigation, the own vessel's VDO) between the own
// GPS sentences, and the three lines that once ended a UDP link in the middle.
std::vector<std::string> mixed_receiver_log() {
  std::vector<std::string> log;
  std::ifstream sample(PELORA_TEST_DATA "/real_receivers.aivdm");
  for (std::string line; std::getline(sample, line);) {
    if (line.starts_with("!")) log.push_back(line);
  }
  auto add = [&log](const enc::BitWriter& message, enc::SentenceOptions options = {}) {
    for (auto& sentence : enc::to_sentences(message, options)) log.push_back(std::move(sentence));
  };
  // The size is checked only between rounds, so the log may end a few lines above 3,000. A round
  // adds about five lines, so round 150, which inserts the three special lines, comes some 730
  // lines after the sample.
  for (std::uint32_t round = 0; log.size() < 3'000; ++round) {
    // Class A uses this number, class B adds 100 and extended class B adds 200. With 80 numbers
    // each, the ranges don't overlap and give up to 240 vessels, which lets the test below expect
    // more than 200 stored.
    const std::uint32_t vessel = 574'000'000 + round % 80;
    const double drift = round * 0.0005;
    enc::Motion motion{60 + round % 40, enc::raw_degrees(106.8 + drift), enc::raw_degrees(10.2 + drift / 2),
                       round * 7 % 3600, round * 3 % 360};
    add(enc::class_a_position(static_cast<std::uint8_t>(1 + round % 3), vessel, round % 9, motion),
        {.channel = round % 2 == 0 ? 'A' : 'B'});
    add(enc::class_b_position(vessel + 100, motion));
    if (round % 5 == 0) {
      // The name and the MMSI both follow round % 80, so a vessel has the same name each time its
      // turn comes.
      add(enc::static_and_voyage(vessel, "TAU CA " + std::to_string(round % 80)),
          {.sequence_id = static_cast<char>('0' + round % 10)});
    }
    if (round % 7 == 0) add(enc::extended_class_b(vessel + 200, motion, "GHE " + std::to_string(round % 30)));
    if (round % 9 == 0) {
      add(enc::static_data_a(vessel + 100, "THUYEN B " + std::to_string(round % 80)));
      add(enc::static_data_b(vessel + 100));
    }
    if (round % 11 == 0) add(enc::base_station(574'999'000 + round % 3));
    if (round % 13 == 0) add(enc::aid_to_navigation(995'740'000 + round % 4, "PHAO SO " + std::to_string(round % 4)));
    if (round % 4 == 0) add(enc::class_a_position(1, 574'110'009, 7, motion), {.own = true});
    log.push_back(gps("GPRMC,081836,A,1030.000,N,10645.000,E,5.5,90.0,130998,,,A"));
    if (round % 3 == 0) log.push_back(kHdt);
    if (round % 3 == 1) log.push_back(kVtg);
    if (round == 150) {
      log.push_back("!AIVDM,2,1,4,B,53HPIi82<quTI49H000@4pTDj0h5H4h00000000Q2iB;;t0Ht<S1H20E,0*10");
      log.push_back("!AIVDM,2,2,4,B,TQ@000000000000,2*56");
      log.push_back("!AIVDM,1,1,,A,133fc200000BOqNMaehe2IW60>`<,0*2E");
    }
  }
  return log;
}

// What a store holds of the vessels other than the own one, times left out.
std::vector<std::string> stored_vessels(const AisStore& store) {
  auto db = lock_ais_store(store);
  // quote() turns NULL into the text NULL. Without it, one unknown value, such as a missing
  // heading, would make the whole joined row NULL and hide every other column. The order by MMSI
  // makes lists from two stores comparable item by item.
  auto rows = (*db)->prepare(
      "SELECT quote(mmsi) || ' ' || quote(name) || ' ' || quote(lat) || ' ' || quote(lon) || ' ' || quote(cog) || ' ' "
      "|| quote(sog) || ' ' || quote(heading) || ' ' || quote(nav_status) || ' ' || ship_class FROM ais_targets "
      "WHERE is_own = 0 ORDER BY mmsi");
  std::vector<std::string> vessels;
  while (rows && *rows->step()) vessels.push_back(rows->text(0));
  return vessels;
}

TEST_F(LinkWorkerTest, UdpKeepsEveryLineOfALongMixedLogAtTwoThousandLinesASecond) {
  // SQLite accepts this setting only before it is initialised and otherwise returns an error. The
  // check makes sure the journals really spill, as the test would prove much less without that.
  ASSERT_EQ(kSpillEveryJournal, SQLITE_OK);
  const std::vector<std::string> log = mixed_receiver_log();
  const auto port = free_port(SOCK_DGRAM);
  start(UdpSpec{port});
  ASSERT_TRUE(reaches(LinkState::listening));

  // Paced at 2,000 lines/s: mostly one sentence per datagram, as receivers send them,
  // between pieces of up to 100 lines, as multiplexers and log players send them. A large
  // piece makes a large store transaction, whose file work once left an errno behind that
  // the link took for a failed receive.
  OwnedFd sender(::socket(AF_INET, SOCK_DGRAM, 0));
  const auto to = loopback(port);
  const auto begin = std::chrono::steady_clock::now();
  constexpr std::size_t kPieces[] = {1, 1, 1, 100, 1, 5, 1, 60, 1, 20};
  for (std::size_t i = 0, piece = 0; i < log.size(); ++piece) {
    // i counts lines, not datagrams: after a piece of 100 lines the sender pauses for 50 ms, so
    // the average stays at 2,000 lines a second. Waiting for a time measured from the start keeps
    // small delays from adding up; 3,000 lines take about 1.5 s.
    std::this_thread::sleep_until(begin + i * 500us);
    std::string datagram;
    // This loop moves the outer loop's i, so the next piece starts where this one ended. min()
    // cuts the last piece at the end of the log.
    for (const std::size_t end = std::min(log.size(), i + kPieces[piece % std::size(kPieces)]); i < end; ++i) {
      datagram += log[i] + "\r\n";
    }
    ASSERT_EQ(
        ::sendto(sender.get(), datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
        static_cast<ssize_t>(datagram.size()));
  }
  // A line counts either as a sentence or as a bad checksum, so the sum reaches the log's size
  // only if none was lost, whatever the sample contains.
  ASSERT_TRUE(testing::wait_for([&] { return status().sentences + status().bad_checksum == log.size(); }, 10s))
      << status().sentences << " + " << status().bad_checksum << " of " << log.size() << "; "
      << status().last_error.value_or("no error");
  EXPECT_EQ(status().state, LinkState::listening);
  EXPECT_EQ(status().last_error, std::nullopt);

  // The same log pasted into the import: the vessels stored alike.
  testing::TempFolder reference_folder;
  const AisStore reference = *open_ais_store(reference_folder / "ais.sqlite3");
  ais::AisDecoder decoder;
  std::string text;
  for (const auto& line : log) text += line + "\n";
  // The reference has its own store and decoder, so nothing carries over from the link. Its times
  // come from the system clock and differ from the link's, which is why stored_vessels leaves them
  // out.
  ASSERT_TRUE(import_nmea_text(reference, decoder, text, system_now).ok());
  const auto expected = stored_vessels(reference);
  EXPECT_GT(expected.size(), 200u);
  EXPECT_EQ(stored_vessels(store_), expected);
  EXPECT_TRUE(latest_own_vessel_position(store_)->has_value());
}

TEST_F(LinkWorkerTest, UdpPortHeldExclusivelyRetriesWithItsMessage) {
  const auto port = free_port(SOCK_DGRAM);
  OwnedFd holder(::socket(AF_INET, SOCK_DGRAM, 0));  // no SO_REUSEADDR: exclusive
  const auto at = loopback(port);
  ASSERT_EQ(::bind(holder.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
  start(UdpSpec{port});
  ASSERT_TRUE(reaches(LinkState::retrying));
  EXPECT_EQ(status().last_error, "Cổng UDP " + std::to_string(port) +
                                     " đang bị một ứng dụng khác chiếm riêng (không cho dùng chung). Hãy tắt ứng "
                                     "dụng đó hoặc chọn cổng khác.");
  // Frees the port while the worker is between attempts. With delays of at most 200 ms, a later
  // attempt binds it well within the 5 s that reaches() allows, and success must also clear the
  // error text.
  holder.reset();
  ASSERT_TRUE(reaches(LinkState::listening));
  EXPECT_EQ(status().last_error, std::nullopt);
}

TEST_F(LinkWorkerTest, StopDuringARetryEndsWithinASlice) {
  // With a delay of 30 s, a worker that slept through its whole pause would miss the 500 ms limit
  // below by far. No server listens on the chosen port, so the first attempt fails and the pause
  // begins.
  context_->timing.backoff = {30s};
  start(TcpSpec{"127.0.0.1", free_port(SOCK_STREAM)});
  const auto retrying = seen_in(LinkState::retrying);
  ASSERT_TRUE(retrying);
  EXPECT_EQ(retrying->retry_in_sec, 30u);
  const auto asked = std::chrono::steady_clock::now();
  stop_->store(true);
  worker_->wait();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 500ms);
  EXPECT_EQ(status().state, LinkState::stopped);
}

// A listening TCP socket on a port picked by the kernel, which getsockname reads back after the
// bind. The kernel queues connections once listen() has run, so a worker may connect before the
// test calls accept(), which blocks until there is a connection.
class LoopbackServer {
 public:
  LoopbackServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const int on = 1;
    ::setsockopt(fd_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    auto a = loopback(0);
    ::bind(fd_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_.get(), 4);
    socklen_t length = sizeof a;
    ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
  }
  std::uint16_t port() const { return port_; }
  OwnedFd accept() { return OwnedFd(::accept(fd_.get(), nullptr, nullptr)); }

 private:
  OwnedFd fd_;
  std::uint16_t port_ = 0;
};

// One recv may return only part of the data, so this repeats until n bytes are there. If the peer
// closes or an error occurs, it returns the shorter text, and the caller's comparison shows what
// did arrive.
std::string receive_exactly(int fd, std::size_t n) {
  std::string got(n, '\0');
  std::size_t have = 0;
  while (have < n) {
    const ssize_t r = ::recv(fd, got.data() + have, n - have, 0);
    if (r <= 0) break;
    have += static_cast<std::size_t>(r);
  }
  got.resize(have);
  return got;
}

TEST_F(LinkWorkerTest, GpsdGetsOneWatchPerConnectionAndReconnectsAfterClose) {
  LoopbackServer server;
  start(GpsdSpec{"127.0.0.1", server.port()});
  const std::string endpoint = "127.0.0.1:" + std::to_string(server.port());
  // At the end of each pass peer closes its socket. That makes the link reconnect, and the
  // accept() of the second pass takes the new connection. The counters belong to the link, not the
  // connection, so the expected total is 1 and then 2.
  for (int connection = 0; connection < 2; ++connection) {
    OwnedFd peer = server.accept();
    ASSERT_TRUE(peer);
    EXPECT_EQ(receive_exactly(peer.get(), 36), "?WATCH={\"enable\":true,\"nmea\":true};\n");
    ASSERT_TRUE(reaches(LinkState::connected));
    const std::string sentence = position_sentence(366000003) + "\r\n";
    ::send(peer.get(), sentence.data(), 17, 0);
    // 80 ms is longer than the 50 ms read timeout, so the first 17 bytes must survive a read that
    // brings nothing.
    std::this_thread::sleep_for(80ms);
    ::send(peer.get(), sentence.data() + 17, sentence.size() - 17, 0);
    ASSERT_TRUE(testing::wait_for([&] { return status().sentences == std::uint64_t(connection + 1); }));
  }
  // The second connection closes: the link says so and tries again.
  ASSERT_TRUE(testing::wait_for([&] { return status().last_error == endpoint + " đã đóng kết nối"; }));
}

TEST_F(LinkWorkerTest, StreamErrorTexts) {
  const auto closed = free_port(SOCK_STREAM);
  start(TcpSpec{"127.0.0.1", closed});
  ASSERT_TRUE(reaches(LinkState::retrying));
  EXPECT_EQ(status().last_error, "127.0.0.1:" + std::to_string(closed) + " từ chối kết nối (chưa bật máy chủ NMEA?)");
  stop_->store(true);
  worker_->wait();

  // The resolver belongs to the context that workers share, so it is replaced only after the
  // previous worker has ended. An empty list stands for a name that doesn't resolve and leads to a
  // different message than a refused connection.
  context_->resolve_host = [](const std::string& host, std::uint16_t) -> Result<std::vector<std::string>> {
    // The IPv6 address comes first on purpose, while the server listens on IPv4 only.
    if (host == "plotter.boat") return std::vector<std::string>{"::1", "127.0.0.1"};
    return std::vector<std::string>{};
  };
  start(TcpSpec{"nowhere.boat", 10110});
  ASSERT_TRUE(reaches(LinkState::retrying));
  EXPECT_EQ(status().last_error, "Không tìm thấy máy nowhere.boat");
  stop_->store(true);
  worker_->wait();

  LoopbackServer server;
  // The server accepts and then sends nothing, so only this limit can end the connection. The same
  // value appears in the expected message as 1 giây.
  context_->timing.stream_idle_timeout = 1s;
  start(TcpSpec{"plotter.boat", server.port()});
  OwnedFd peer = server.accept();
  ASSERT_TRUE(peer) << "IPv4 first";
  ASSERT_TRUE(reaches(LinkState::connected));
  ASSERT_TRUE(testing::wait_for(
      [&] { return status().last_error.value_or("").starts_with("Không có dữ liệu từ plotter.boat:"); }, 5s));
  EXPECT_EQ(status().last_error,
            "Không có dữ liệu từ plotter.boat:" + std::to_string(server.port()) + " trong 1 giây, đang kết nối lại");
}

// A real gpsd, fed by gpsfake over its pseudo-terminal (never its UDP mode, which
// broadcasts), on a loopback port of its own.
class FakeGpsd {
 public:
  FakeGpsd(const std::filesystem::path& log, std::uint16_t port) {
    const std::string port_text = std::to_string(port);
    const std::string log_text = log.string();
    // The array points into port_text and log_text, so both must live until posix_spawnp returns.
    // The closing nullptr marks the end of the arguments.
    std::vector<const char*> argv{"gpsfake", "-q", "-c", "0.05", "-P", port_text.c_str(), log_text.c_str(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // its gpsd goes with it
    posix_spawnattr_setpgroup(&attributes, 0);
    started_ =
        posix_spawnp(&pid_, "gpsfake", nullptr, &attributes, const_cast<char* const*>(argv.data()), environ) == 0;
    posix_spawnattr_destroy(&attributes);
  }
  ~FakeGpsd() { stop(); }
  bool started() const { return started_; }
  // The child leads its own process group, so the negative pid signals it and the processes it
  // started. waitpid then collects the child, and clearing started_ keeps the destructor from
  // signalling a pid that may belong to another process by then.
  void stop() {
    if (!started_) return;
    ::kill(-pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    started_ = false;
  }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
};

// A probe only: the connection closes as soon as the function returns.
bool accepts_connections(std::uint16_t port) {
  OwnedFd fd(::socket(AF_INET, SOCK_STREAM, 0));
  const auto to = loopback(port);
  return ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

TEST_F(LinkWorkerTest, RealGpsdStreamsItsDevicesNmeaAndComesBackAfterARestart) {
  if (std::system("command -v gpsfake >/dev/null 2>&1") != 0) GTEST_SKIP() << "gpsfake is not installed";
  std::vector<std::string> log;
  for (int i = 0; i < 5; ++i)
    log.push_back(gps("GPRMC,08180" + std::to_string(i) + ",A,1030.000,N,10645.000,E,5.5,90.0,131226,,,A"));
  log.push_back(position_sentence(366000077));
  std::ofstream(folder_ / "gpsd.nmea") << lines_text(log);
  const auto port = free_port(SOCK_STREAM);
  auto gpsd = std::make_unique<FakeGpsd>(folder_ / "gpsd.nmea", port);
  ASSERT_TRUE(gpsd->started());
  ASSERT_TRUE(testing::wait_for([&] { return accepts_connections(port); }, 15s));

  start(GpsdSpec{"127.0.0.1", port});
  // The log holds a single AIS sentence, so a count of 2 means that it has been played more than
  // once.
  ASSERT_TRUE(testing::wait_for([&] { return status().ais_messages >= 2 && status().gps_fixes >= 5; }, 20s))
      << status().sentences;
  // gpsd's own VERSION, DEVICES and WATCH answers are not sentences: everything counted is
  // one of the log's.
  auto seen = status();
  EXPECT_EQ(seen.sentences, seen.ais_messages + seen.gps_fixes);
  EXPECT_EQ(seen.bad_checksum, 0u);

  // What the link had read of the first gpsd is counted once it sees the connection end:
  // only then are later sentences the restarted one's.
  gpsd->stop();
  const auto lost = seen_in(LinkState::retrying);
  ASSERT_TRUE(lost);
  gpsd = std::make_unique<FakeGpsd>(folder_ / "gpsd.nmea", port);
  LinkStatus again;
  ASSERT_TRUE(testing::wait_for([&] { return (again = status()).sentences > lost->sentences + 5; }, 20s))
      << "reconnected to the restarted gpsd";
  EXPECT_EQ(again.state, LinkState::connected) << "while the sentences came";
}

TEST(LinksIntake, NmeaSentToTheUdpPortReachesTheStoreWithoutAPageAction) {
  testing::TempFolder folder;
  const auto port = free_port(SOCK_DGRAM);
  // The stream is a temporary, so the file is complete and closed at the end of this statement,
  // before start_ais_links runs. With both automatic searches off, the UDP link is the only one,
  // and links[0] below is certain to be it.
  std::ofstream(folder / "ais-links.json")
      << R"({"udpPorts": [)" << port << R"(], "autoSerial": false, "autoNetwork": false})";
  AppState state;
  auto store = *open_ais_store(folder / "ais.sqlite3");
  state.ais = std::make_shared<AisState>(store);
  auto options = LinksStartOptions::from_process();
  options.udp_bind_address = "127.0.0.1";
  options.timing.supervisor_cycle = 10ms;
  options.timing.udp_read_timeout = 50ms;
  start_ais_links(state, folder.path(), store, std::move(options));

  // Each command gets its own responder, so replies can't mix. The reply is read right after
  // invoke_handler returns, which suits the status commands; listen_udp below has to wait for its
  // reply.
  auto call = [&](const char* name) {
    auto responder = std::make_shared<testing::FakeResponder>();
    invoke_handler(state, CommandRequest{name, Json::object(), Reply(responder)});
    return Json::parse(responder->only()->json);
  };
  ASSERT_TRUE(testing::wait_for([&] { return call("ais_status")["udpPort"] == port; }));
  send_datagram(port, position_sentence(366000042) + "\r\n");
  // The link stores a batch's targets before it counts the batch: each is waited for.
  const auto counted = [](const Json& count) { return count.is_number() && count.get<int>() > 0; };
  Json live;
  Json status;
  Json links;
  ASSERT_TRUE(testing::wait_for([&] {
    live = call("ais_live");
    status = call("ais_status");
    links = call("ais_links_status");
    return !live["targets"].empty() && counted(status["sentencesOk"]) && counted(links["links"][0]["aisMessages"]);
  })) << live.dump()
      << status.dump() << links.dump();
  EXPECT_EQ(live["targets"][0]["mmsi"], 366000042);
  EXPECT_EQ(status["sentencesOk"], 1);
  EXPECT_EQ(links["links"][0]["aisMessages"], 1);
  EXPECT_EQ(links["targetsLive"], 1);

  // listen_udp on the port the automatic link holds: the link is recreated as manual, its
  // new worker waits for the old one to let go of the port and then listens again.
  auto responder = std::make_shared<testing::FakeResponder>();
  invoke_handler(state, CommandRequest{"listen_udp", Json{{"port", port}}, Reply(responder)});
  ASSERT_TRUE(testing::wait_for([&] { return responder->count() == 1; }));
  EXPECT_EQ(responder->only()->json, "null");
  // Read once, without waiting: by the time listen_udp replies, the new worker must already be
  // listening.
  const Json relinked = call("ais_links_status")["links"][0];
  EXPECT_EQ(relinked["origin"], "manual");
  EXPECT_EQ(relinked["state"], "listening");
  send_datagram(port, position_sentence(366000043) + "\r\n");
  ASSERT_TRUE(testing::wait_for([&] { return call("ais_live")["targets"].size() == 2; }));

  // The test keeps its own share of the context, so the stop flag can still be read after the
  // reset has let go of the links.
  auto context = state.links->manager->shared_context();
  state.links.reset();
  EXPECT_TRUE(context->stop.load());
}

}  // namespace
}  // namespace pelora
