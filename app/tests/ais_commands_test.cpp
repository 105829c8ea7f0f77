/*
 * Drives the AIS commands from end to end: a test invokes a command by name through the router, on
 * a real store in a temporary folder, and compares the JSON answer, the status or rows counted by
 * SQL. The fixture runs the app's setup for each test, so no test sees what another stored.
 * Sentences from the encoder go in through the import command, while `report` writes a target
 * straight to the store when a test must choose its time. Inside one test the steps share the
 * store, so later expectations build on earlier writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "ais_test_encoder.h"
#include "app/ais/ais_status.h"
#include "app/lib/router.h"
#include "app/lib/setup.h"
#include "app/links/links_handle.h"
#include "app/tests/fake_responder.h"
#include "core/base/disk_full.h"
#include "core/links/link_lines.h"
#include "core/store/ais_state.h"
#include "core/store/nmea_import.h"
#include "core/store/own_mmsi.h"
#include "core/store/utc_time.h"
#include "core/store/vessel_upsert.h"
#include "core/tests/stored_own_mmsi.h"
#include "core/tests/temp_folder.h"
#include "core/tests/track_day_counts.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;
using testing::stored_own_mmsi;
namespace enc = ais::testing;

// One class A position report of `mmsi` at 10.5 N 106.75 E, 8.5 kn, course 45.
std::string position_sentence(std::uint32_t mmsi) {
  // Speed and course go in as tenths, so 85 is 8.5 kn and 450 is course 45; longitude comes before
  // latitude.
  enc::Motion motion{85, enc::raw_degrees(106.75), enc::raw_degrees(10.5), 450, 44};
  // A class A position report fits in one sentence, so the first one is the whole message.
  return enc::to_sentences(enc::class_a_position(1, mmsi, 0, motion)).front();
}

// Puts `end` after every sentence, the last one too, so the text has as many finished lines as
// there are sentences.
std::string lines(const std::vector<std::string>& sentences, const char* end = "\n") {
  std::string text;
  for (const auto& s : sentences) text += s + end;
  return text;
}

class AisCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupOptions options;
    // Every variable reads as unset, so the environment of the machine running the tests cannot
    // change what setup does.
    options.env = [](std::string_view) { return std::optional<std::string>{}; };
    options.user_data_dir = folder_.path();
    // The links' shared state without a supervisor: no link ever starts.
    options.start_ais_links = [](AppState& state, const std::filesystem::path& folder, const AisStore& ais) {
      // The shared state must exist even with no link running: AClearedOwnMmsiGivesTheVesselBack
      // takes the manager's shared context from it to feed in GPS lines.
      start_ais_links(state, folder, ais, LinksStartOptions{});
    };
    auto ready = app_setup(state_, options);
    ASSERT_TRUE(ready.ok()) << ready.error();
    // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the helpers below
    // dereference `state_.ais` without checking it.
    ASSERT_TRUE(state_.ais);
  }

  // Runs one command and returns its recorded answer, success or error. The command must have
  // answered exactly once by the time the handler returns; a second answer, or none, fails the
  // test here, under the command's name.
  testing::Recorded call(const std::string& name, const Json& args) {
    auto responder = std::make_shared<testing::FakeResponder>();
    // Through text, as the bridge hands arguments over: numbers read back as the page sent them.
    const Json sent = Json::parse(args.dump(-1, ' ', false, Json::error_handler_t::ignore));
    EXPECT_TRUE(invoke_handler(state_, CommandRequest{name, sent, Reply(responder)})) << name;
    const auto answer = responder->only();
    EXPECT_TRUE(answer) << name << " answered " << responder->count() << " times";
    // The fallback text is a quoted JSON string, so `error` can still parse it and the test goes
    // on to report its own mismatch.
    return answer.value_or(testing::Recorded{false, "\"no answer\"", {}});
  }

  Json ok(const std::string& name, const Json& args = Json::object()) {
    const auto answer = call(name, args);
    EXPECT_TRUE(answer.ok) << name << ": " << answer.json;
    return Json::parse(answer.json);
  }

  // An error answer is JSON as well, a plain string; the parse removes its quotes and escapes, so
  // tests compare the bare message.
  std::string error(const std::string& name, const Json& args = Json::object()) {
    const auto answer = call(name, args);
    EXPECT_FALSE(answer.ok) << name << " answered " << answer.json;
    return Json::parse(answer.json).get<std::string>();
  }

  Json import(const std::string& text) { return ok("ingest_nmea", {{"text", text}}); }

  const AisStore& store() const { return state_.ais->store; }

  // Gives the first column of the first row, so a query returning several rows must order them.
  // The store's lock is held until the function returns.
  std::int64_t count(const std::string& sql) {
    auto db = lock_ais_store(store());
    auto st = (*db)->prepare(sql);
    EXPECT_TRUE(st.ok()) << sql;
    EXPECT_TRUE(st.ok() && *st->step());
    return st->int64(0);
  }

  // Stores a target with a `seen_at` the test picks, without going through the parser. Each vessel
  // gets the same position, so only MMSI, time and own flag tell reports apart; name, course and
  // speed stay unset and come out as null.
  void report(std::uint32_t mmsi, SystemTime seen_at, bool own = false) {
    TargetUpdate update;
    update.mmsi = mmsi;
    update.seen_at = seen_at;
    update.lat = 10.0;
    update.lon = 106.0;
    update.ship_class = "class_a";
    update.is_own = own;
    auto written = upsert_target(store(), update);
    ASSERT_TRUE(written.ok()) << written.error();
  }

  // Keeps the order of the records, so comparing the result also checks the order of the answer.
  static std::vector<std::uint32_t> mmsis_of(const Json& records) {
    std::vector<std::uint32_t> mmsis;
    for (const auto& record : records) mmsis.push_back(record.at("mmsi").get<std::uint32_t>());
    return mmsis;
  }

  // Declared before `state_` and so destroyed after it: the store is closed before the folder it
  // lies in goes away.
  testing::TempFolder folder_;
  AppState state_;
};

TEST_F(AisCommandsTest, ImportCountsEveryNonEmptyLine) {
  const auto voyage = enc::to_sentences(enc::static_and_voyage(366000002, "SEA STAR"));
  // Fatal, because a case below takes the second sentence on its own as `voyage[1]`.
  ASSERT_EQ(voyage.size(), 2u);
  auto bad_checksum = position_sentence(366000004);
  // Changes the last checksum digit to one that is surely different: a final 0 becomes 1, anything
  // else becomes 0.
  bad_checksum.back() = bad_checksum.back() == '0' ? '1' : '0';
  std::vector<std::string> ten_reports(10, position_sentence(366000005));

  struct Case {
    const char* what;
    std::string text;
    Json counts;  // lines, decoded, samplesStored, ignored
  };
  // The cases share one store, so each one expecting a stored sample uses an MMSI of its own; a
  // repeated one could fall within the minute of an earlier sample. Lines need not equal decoded
  // plus ignored: the two sentences of message 5 are two lines but one decoded message, with no
  // position to store and nothing ignored, hence 2, 1, 0, 0. The binary case gives its length, 12,
  // because the text begins with a NUL that would otherwise end it at once.
  const Case cases[] = {
      {"empty", "", {0, 0, 0, 0}},
      {"blank lines only", " \r\n\t\n\r\n", {0, 0, 0, 0}},
      {"AIS, RMC and garbage",
       position_sentence(366000001) +
           "\r\n$GPRMC,083559.00,A,1046.5000,N,10641.2000,E,8.5,45.0,010124,,,A*4B\r\nhello fishers\r\n",
       {3, 1, 1, 2}},
      {"a two-sentence message 5", lines(voyage, "\r\n"), {2, 1, 0, 0}},
      {"a wrong checksum", bad_checksum + "\n", {1, 0, 0, 1}},
      {"a second fragment alone", voyage[1] + "\n", {1, 0, 0, 1}},
      {"half a sentence", position_sentence(366000006).substr(0, 20) + "\n", {1, 0, 0, 1}},
      // What binary becomes on its way through the page: control characters and U+FFFD.
      {"binary", std::string("\x00\x01\xef\xbf\xbd!AIVDM\x7f", 12) + "\n\x1b\x07\xef\xbf\xbd", {2, 0, 0, 2}},
      {"ten reports of one vessel within a minute", lines(ten_reports), {10, 10, 1, 0}},
      {"surrounding white space and a no-break space",
       "  " + position_sentence(366000007) + "\xc2\xa0\n",
       {1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    const Json answer = import(c.text);
    EXPECT_EQ(answer, (Json{{"lines", c.counts[0]},
                            {"decoded", c.counts[1]},
                            {"samplesStored", c.counts[2]},
                            {"ignored", c.counts[3]}}))
        << c.what;
  }
  // Members in their declared order.
  EXPECT_EQ(call("ingest_nmea", {{"text", ""}}).json, R"({"lines":0,"decoded":0,"samplesStored":0,"ignored":0})");
  // Message 5 stored no sample above, so this is the proof that its two halves were joined and the
  // name reached the target.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ais_targets WHERE mmsi = 366000002 AND name = 'SEA STAR'"), 1);
}

TEST_F(AisCommandsTest, ImportsAreCountedForTheStatus) {
  // Fixed answers in place of the running links: 1000 sentences already taken in and UDP port
  // 10110, so the test can tell their share from what the imports add.
  const LinksIntake links{[] { return std::uint64_t{1000}; }, [] { return std::optional<std::uint16_t>(10110); }};
  const auto before = read_ais_status(*state_.ais, links);
  ASSERT_TRUE(before.ok()) << before.error();
  EXPECT_EQ(before->sentences_ok, 1000u);  // the links' own count comes in

  // Seven lines: five good reports, a word and a cut-off GPS sentence. The status must move by 5
  // accepted and 2 ignored, yet show one vessel and one sample, as the five reports are of the
  // same vessel within a minute.
  std::vector<std::string> text(5, position_sentence(366000010));
  text.push_back("garbage");
  text.push_back("$GPGGA,");
  import(lines(text));
  const auto after = read_ais_status(*state_.ais, links);
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after->sentences_ok, before->sentences_ok + 5);
  EXPECT_EQ(after->sentences_ignored, before->sentences_ignored + 2);
  EXPECT_EQ(after->vessel_count, 1u);
  EXPECT_EQ(after->sample_count, 1u);
  EXPECT_EQ(after->udp_port, 10110);

  AisStatus status;
  status.db_path = "/data/ais.sqlite3";
  // The largest 64-bit count, 2^64 - 1. It must be written digit for digit, which a signed or
  // floating-point value on the way would not manage.
  status.sentences_ok = 18446744073709551615u;
  status.oldest_sample_at = "2026-03-01T00:00:00.000Z";
  EXPECT_EQ(ais_status_json(status),
            R"({"dbPath":"/data/ais.sqlite3","ownMmsi":null,"vesselCount":0,"sampleCount":0,)"
            R"("oldestSampleAt":"2026-03-01T00:00:00.000Z","newestSampleAt":null,)"
            R"("sentencesOk":18446744073709551615,"sentencesIgnored":0,"lastError":null,"udpPort":null})");

  // The exception unwinds while `held` owns the lock, and that is what poisons it; catching it
  // outside the block lets the test go on with the lock in that state.
  try {
    auto held = state_.ais->runtime->lock();
    throw std::runtime_error("counter died");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(read_ais_status(*state_.ais, links).error(), "AIS runtime lock poisoned");
  // The import itself still answers; only its counting is lost.
  EXPECT_EQ(import(position_sentence(366000011)).at("decoded"), 1);
}

// A full store (SQLite's page limit fails writes as a full disk does) refuses the import
// in the one full-disk message; the status says the history is not being written until a
// write succeeds again, and nothing stored before is lost.
TEST_F(AisCommandsTest, TheStatusCarriesTheHistorysLastWriteFailure) {
  import(position_sentence(366000001) + "\n");
  EXPECT_TRUE(ok("ais_status").at("lastError").is_null());
  // Set on the store's own connection, because SQLite keeps this limit per connection and not in
  // the file. A limit below the present size is raised to that size, so 1 stops the file from
  // growing at all.
  const auto limit_pages = [&](int pages) {
    auto db = lock_ais_store(store());
    ASSERT_TRUE((*db)->exec("PRAGMA max_page_count = " + std::to_string(pages)).ok());
  };
  limit_pages(1);  // no page more than the file has

  // One more vessel might still fit into free space in the pages already there. 600 new ones need
  // new pages, so the import is certain to meet the limit.
  std::vector<std::string> fleet;
  for (std::uint32_t mmsi = 366100000; mmsi < 366100600; ++mmsi) fleet.push_back(position_sentence(mmsi));
  EXPECT_EQ(error("ingest_nmea", {{"text", lines(fleet)}}), kDiskFullText);
  const std::string failure = "Lỗi ghi lịch sử AIS: " + std::string(kDiskFullText);
  EXPECT_EQ(ok("ais_status").at("lastError"), failure);
  // Reading does not clear it: only a write that succeeds does.
  ok("list_vessels", {{"from", "2020-01-01T00:00:00Z"}, {"to", "2100-01-01T00:00:00Z"}});
  EXPECT_EQ(ok("ais_status").at("lastError"), failure);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ais_targets WHERE mmsi = 366000001"), 1);

  // Room to grow again. The limit itself clears nothing: the import that follows must succeed
  // before `lastError` turns null.
  limit_pages(1'000'000);
  import(position_sentence(366000002) + "\n");
  EXPECT_TRUE(ok("ais_status").at("lastError").is_null());
}

TEST_F(AisCommandsTest, TheImportLimitIsTwoMillionBytes) {
  const std::string sentence = position_sentence(366000020) + "\n";
  std::string text;
  while (text.size() + sentence.size() <= kMaxNmeaImportBytes) text += sentence;
  // The division is exact, since the text holds nothing but copies of the same sentence.
  const auto reports = static_cast<int>(text.size() / sentence.size());
  // Spaces bring the text to exactly the limit. They form a last line of white space alone, which
  // is not counted, so `lines` still equals the number of reports.
  text.resize(kMaxNmeaImportBytes, ' ');

  const Json answer = import(text);
  EXPECT_EQ(answer.at("lines"), reports);
  EXPECT_EQ(answer.at("decoded"), reports);

  // One byte over the limit refuses the whole text, although every sentence in it would decode.
  EXPECT_EQ(error("ingest_nmea", {{"text", text + " "}}), "NMEA text is larger than 2 MB");
  // One line of 2 MB is one line, ignored.
  EXPECT_EQ(import(std::string(kMaxNmeaImportBytes, '!')),
            (Json{{"lines", 1}, {"decoded", 0}, {"samplesStored", 0}, {"ignored", 1}}));
}

TEST_F(AisCommandsTest, BadInputLosesNothingAlreadyStored) {
  import(position_sentence(366000030) + "\n");
  // Taken after one good import, so the comparison at the end has rows that could be lost.
  const auto targets = count("SELECT COUNT(*) FROM ais_targets");
  const auto samples = count("SELECT COUNT(*) FROM ais_track_samples");

  std::string binary;
  // As 37 is odd, `i * 37` passes through all 256 byte values in every 256 steps, so the 4096
  // bytes hold each value 16 times. Bytes that are no valid UTF-8 are dropped when `call` writes
  // the arguments out as JSON.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xff);
  // Three kinds of bad input: arbitrary bytes, a text one byte over the limit, and the first part
  // of a two-part message cut off in its header. Their answers are not compared; what matters is
  // that each gets one and the row counts stay as they were.
  for (const std::string& text : {binary, std::string(kMaxNmeaImportBytes + 1, '\n'), std::string("!AIVDM,2,1,3,A,")}) {
    call("ingest_nmea", Json{{"text", text}});
  }
  EXPECT_EQ(error("ingest_nmea", Json::object()),
            "invalid args `text` for command `ingest_nmea`: command ingest_nmea missing required key text");
  EXPECT_EQ(error("ingest_nmea", {{"text", 42}}),
            "invalid args `text` for command `ingest_nmea`: invalid type: integer `42`, expected a string");
  EXPECT_EQ(count("SELECT COUNT(*) FROM ais_targets"), targets);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ais_track_samples"), samples);
}

TEST_F(AisCommandsTest, APoisonedParserLockRefusesTheImport) {
  try {
    // Poisoned in the same way as the runtime lock above, with another outcome: without that lock
    // only the counting is lost, without the parser nothing can be decoded, so the import is
    // refused.
    auto held = state_.ais->parser->lock();
    throw std::runtime_error("decoder died");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(error("ingest_nmea", {{"text", position_sentence(1)}}), "AIS parser lock poisoned");
}

TEST_F(AisCommandsTest, TheLiveWindowFollowsMaxAgeMinutes) {
  // The ages lie in pairs around the limits tested: 20 s and 40 s around half a minute, 29 and 31
  // minutes around the default window of 30, 6 and 8 days around the cap of 7. The gaps leave
  // seconds to spare for the commands to run.
  const auto now = system_now();
  report(1, now - 20s);
  report(2, now - 40s);
  report(3, now - 29min);
  report(4, now - 31min);
  report(5, now - 6 * 24h);
  report(6, now - 8 * 24h);

  struct Case {
    Json args;
    std::vector<std::uint32_t> targets;
  };
  // A missing, null, zero or negative age means the default 30 minutes. 0.5 is 30 s, which leaves
  // only vessel 1, and 35 minutes lets in vessel 4. 20000 minutes would be almost 14 days, but the
  // cap of 7 still keeps out vessel 6, seen 8 days ago.
  const Case cases[] = {
      {Json::object(), {1, 2, 3}},
      {{{"maxAgeMinutes", nullptr}}, {1, 2, 3}},
      {{{"maxAgeMinutes", 0}}, {1, 2, 3}},
      {{{"maxAgeMinutes", -5}}, {1, 2, 3}},
      {{{"maxAgeMinutes", 0.5}}, {1}},
      {{{"maxAgeMinutes", 35}}, {1, 2, 3, 4}},
      {{{"maxAgeMinutes", 20000}}, {1, 2, 3, 4, 5}},  // at most 7 days
  };
  for (const auto& c : cases) {
    const Json snapshot = ok("ais_live", c.args);
    EXPECT_EQ(mmsis_of(snapshot.at("targets")), c.targets) << c.args.dump();
    EXPECT_TRUE(snapshot.at("own").is_null());
    EXPECT_TRUE(parse_utc_time(snapshot.at("at").get<std::string>()).ok());
  }
  EXPECT_EQ(error("ais_live", {{"maxAgeMinutes", "30"}}),
            "invalid args `maxAgeMinutes` for command `ais_live`: invalid type: string \"30\", expected f64");
}

TEST_F(AisCommandsTest, TheOwnVesselIsNeverATarget) {
  const auto now = system_now();
  report(10, now - 1min);
  report(11, now - 2min, /*own=*/true);  // flagged own by a VDO report
  report(12, now - 3min);
  // The setting outranks the flag: 12 is shown as the own vessel, and 11, flagged own by its
  // report, still does not appear among the targets.
  ok("set_own_mmsi", {{"mmsi", 12}});

  const Json snapshot = ok("ais_live");
  EXPECT_EQ(snapshot.at("own").at("mmsi"), 12);
  EXPECT_EQ(snapshot.at("own").at("isOwn"), true);
  EXPECT_EQ(mmsis_of(snapshot.at("targets")), std::vector<std::uint32_t>{10});

  // Written in its one form, every member present.
  const auto text = call("ais_live", Json::object()).json;
  // The compared text stops where the time begins, as that differs from run to run. Whole numbers
  // keep their decimal, 10.0 and 106.0, and values never received are written as null, not left
  // out.
  EXPECT_NE(text.find(R"("own":{"mmsi":12,"name":null,"isOwn":true,"shipClass":"class_a","lat":10.0,"lon":106.0,)"
                      R"("cog":null,"sog":null,"heading":null,"navStatus":null,"positionAt":")"),
            std::string::npos)
      << text;
}

// A neighbour's MMSI typed by mistake, then cleared: the neighbour is a target again and
// the own vessel is the one whose own reports (VDO) flag it. The boat's GPS fix goes to the
// vessel the setting names as the fix is stored, also when the setting changed while the
// fix waited for the store's lock, or when the demo changed it: it never flags a vessel the
// setting no longer names.
TEST_F(AisCommandsTest, AClearedOwnMmsiGivesTheVesselBack) {
  const auto now = system_now();
  report(20, now - 1min);
  report(21, now - 2min, /*own=*/true);
  // The link's id, `udp:10110`, is what the fix is stored under as `source_device_id`; `boat_fix`
  // finds its rows by it.
  auto link = std::make_shared<LinkShared>("udp:10110", "UDP 10110", LinkOrigin::automatic, true, SourceKind::udp,
                                           LinkFields{});
  int fixes = 0;
  // Returns the vessel the fix went to; each fix one second after the one before.
  const auto boat_fix = [&]() -> std::int64_t {
    // The sentence is the same each time, so the clock handed to the link moves on instead. With
    // the newest `last_seen_at` first, the one row that `count` reads is the vessel just written.
    const SystemTime at = now + std::chrono::seconds(++fixes);
    LinkLineState lines(state_.links->manager->shared_context(), link, [at] { return at; });
    process_lines(lines, {enc::with_checksum("GPRMC,081836,A,1030.000,N,10645.000,E,5.5,90.0,130998,,,A", '$')});
    return count("SELECT mmsi FROM ais_targets WHERE source_device_id = 'udp:10110' ORDER BY last_seen_at DESC");
  };
  const auto flagged = [&] {
    std::vector<std::uint32_t> mmsis;
    auto db = lock_ais_store(store());
    auto st = (*db)->prepare("SELECT mmsi FROM ais_targets WHERE is_own = 1 ORDER BY mmsi");
    if (!st.ok()) {
      // An ASSERT would need a function returning void, so the failure is recorded by hand and the
      // list returned empty.
      ADD_FAILURE() << st.error();
      return mmsis;
    }
    for (auto row = st->step(); row.ok() && *row; row = st->step()) {
      mmsis.push_back(static_cast<std::uint32_t>(st->int64(0)));
    }
    return mmsis;
  };
  // Behind the command's back, as a setting stored while a link's fix waits for the lock.
  const auto stored = [&](OwnMmsi mmsi) { ASSERT_TRUE(store_own_mmsi(store(), mmsi).ok()); };
  const auto command = [&](Json mmsi) { ok("set_own_mmsi", {{"mmsi", mmsi}}); };
  struct Step {
    const char* what;
    std::function<void()> change;
    // The own vessel and the targets are read after the change but before the step's fix is
    // stored; the last two members describe the fix and what it leaves.
    Json own;
    std::vector<std::uint32_t> targets;  // in MMSI order
    std::int64_t fix;                    // the vessel the boat's next GPS fix goes to
    std::vector<std::uint32_t> flagged;  // own after that fix
  };
  // Each step starts from the flags the one before left. A change of the setting takes the flag
  // from the vessel it named until then and from no other. So "clear" frees 20 but leaves 21,
  // flagged by its own report, and the next fix, with no MMSI set, goes to vessel 0: flagged are 0
  // and 21. After "set 21", clearing takes the flag from 21 too, and only 0 remains. Vessel 0
  // keeps its flag to the end and is never listed as a target.
  const Step steps[] = {
      {"set 20", [&] { command(20); }, 20, {}, 20, {20, 21}},
      {"clear", [&] { command(nullptr); }, 21, {20}, 0, {0, 21}},
      {"set 21", [&] { command(21); }, 21, {20}, 21, {0, 21}},
      {"cleared while a fix waited", [&] { stored(std::nullopt); }, 0, {20, 21}, 0, {0}},
      {"set 20 again", [&] { command(20); }, 20, {21}, 20, {0, 20}},
      {"21 set while a fix waited", [&] { stored(21); }, 21, {20}, 21, {0, 21}},
      {"the demo", [&] { ok("seed_demo"); }, 574110001, {20, 21, 567330003, 574220002}, 574110001, {0, 574110001}},
  };
  for (const auto& step : steps) {
    step.change();
    const Json snapshot = ok("ais_live");
    EXPECT_EQ(snapshot.at("own").at("mmsi"), step.own) << step.what;
    auto targets = mmsis_of(snapshot.at("targets"));
    // The live list is not in MMSI order, and this test is only about which vessels are in it.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, step.targets) << step.what;
    EXPECT_EQ(boat_fix(), step.fix) << step.what;
    EXPECT_EQ(flagged(), step.flagged) << step.what;
  }
}

TEST_F(AisCommandsTest, SeedingTheDemoTwiceLeavesOneDemo) {
  // Nine characters are the length of the expected opening; the time that follows changes from run
  // to run.
  EXPECT_EQ(call("seed_demo", Json::object()).json.substr(0, 9), R"({"from":")");  // members in order
  const Json seeded = ok("seed_demo");
  EXPECT_EQ(seeded.at("ownMmsi"), 574110001);
  EXPECT_EQ(seeded.at("mmsi"), (Json{574110001, 574220002, 567330003}));
  const auto from = parse_utc_time(seeded.at("from").get<std::string>());
  const auto to = parse_utc_time(seeded.at("to").get<std::string>());
  ASSERT_TRUE(from.ok() && to.ok());
  EXPECT_EQ(*to - *from, 6h);

  for (const std::uint32_t mmsi : {574110001u, 574220002u, 567330003u}) {
    // Six hours at one sample a minute, both ends included: 6 * 60 + 1 = 361. After two seedings a
    // larger count would mean that the first demo's samples were left behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ais_track_samples WHERE mmsi = " + std::to_string(mmsi)), 361) << mmsi;
    // The last point has nowhere further to head.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM ais_targets WHERE cog = 0 AND heading = 0 AND mmsi = " + std::to_string(mmsi)), 1);
  }
  EXPECT_EQ(stored_own_mmsi(store()).value(), 574110001u);

  const Json vessels = ok("list_vessels", {{"from", seeded.at("from")}, {"to", seeded.at("to")}});
  ASSERT_EQ(vessels.size(), 3u);
  // The own vessel leads the list although 567330003 has the lower MMSI.
  EXPECT_EQ(vessels[0].at("mmsi"), 574110001);
  EXPECT_EQ(vessels[0].at("name"), "Tàu mình");
  EXPECT_EQ(vessels[0].at("sampleCount"), 361);
  EXPECT_EQ(vessels[0].at("firstAt"), seeded.at("from"));
  EXPECT_EQ(vessels[0].at("lastAt"), seeded.at("to"));

  const Json tracks =
      ok("load_tracks", {{"mmsi", {567330003, 574110001}}, {"from", seeded.at("from")}, {"to", seeded.at("to")}});
  // The own vessel comes first here as well, whatever the order in which the vessels were asked
  // for.
  EXPECT_EQ(mmsis_of(tracks), (std::vector<std::uint32_t>{574110001, 567330003}));
  EXPECT_EQ(tracks[1].at("samples").size(), 361u);
  // Index 360 is the last of the 361 samples.
  EXPECT_EQ(tracks[1].at("samples")[360].at("sog"), 7.6);
}

TEST_F(AisCommandsTest, ClearingTheHistoryKeepsTheOwnMmsi) {
  ok("seed_demo");
  // A demo vessel other than the one `seed_demo` makes the own, so the check at the end cannot
  // pass on the value the demo stored. The setting must outlive the target row it names.
  ok("set_own_mmsi", {{"mmsi", 574220002}});
  EXPECT_TRUE(ok("clear_history").is_null());
  const auto status = read_ais_status(*state_.ais, {});
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status->vessel_count, 0u);
  EXPECT_EQ(status->sample_count, 0u);
  EXPECT_FALSE(status->oldest_sample_at);
  EXPECT_EQ(status->own_mmsi, 574220002u);
}

TEST_F(AisCommandsTest, DayCountsAndStatisticsEqualTheSamplesAfterEveryChange) {
  // The statistics of the AIS status read the day counts: both must equal counting
  // every sample after each path that writes or deletes samples.
  const auto counts_hold = [](const AisStore& store) {
    auto days = testing::day_counts_match_samples(store);
    // When the day counts are wrong, that failure is returned as it is; the statistics are
    // compared only once the counts hold.
    return days ? testing::stats_equal_counting_every_sample(store) : days;
  };
  import(lines({position_sentence(11), position_sentence(12)}));
  import(lines({position_sentence(11)}));  // within the minute: no sample
  EXPECT_TRUE(counts_hold(store()));
  ok("seed_demo");
  ok("seed_demo");  // deletes the demo's samples before writing them again
  EXPECT_TRUE(counts_hold(store()));

  // The next start prunes at a cutoff in the middle of a day.
  const SystemTime restart = parse_utc_time("2026-12-12T08:30:15.250Z").value();
  const SystemTime cutoff = restart - kTrackHistoryKept;
  // Four samples around the cutoff: a day and a minute before it, a minute and a day after it. The
  // two before must go. Those a minute away share the cutoff's own day, so its count has to drop
  // by one while the day itself stays.
  for (const std::chrono::minutes offset : {-1440min, -1min, 1min, 1440min}) report(13, cutoff + offset);
  AppState restarted;
  SetupOptions options;
  options.env = [](std::string_view) { return std::optional<std::string>{}; };
  options.user_data_dir = folder_.path();
  // Setup takes its time from this clock, which is what puts the cutoff where the samples above
  // expect it.
  options.clock = [&] { return restart; };
  ASSERT_TRUE(app_setup(restarted, options).ok());
  // Read through the first state's store: both states have the same folder open, so the pruning
  // done by the second shows here.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ais_track_samples WHERE mmsi = 13"), 2);
  EXPECT_TRUE(counts_hold(restarted.ais->store));

  ok("clear_history");
  EXPECT_TRUE(counts_hold(store()));
  EXPECT_EQ(count("SELECT COUNT(*) FROM ais_track_days"), 0);
  import(lines({position_sentence(11)}));  // still counted after the reset
  EXPECT_EQ(count("SELECT COUNT(*) FROM ais_track_days"), 1);
  EXPECT_TRUE(counts_hold(store()));
}

TEST_F(AisCommandsTest, TheOwnMmsiIsSetOrCleared) {
  struct Case {
    Json args;
    OwnMmsi stored;
  };
  // A null and a missing key both clear the setting, and each follows a case that stored a value,
  // so the clearing can be seen. 4294967295 is 2^32 - 1, the largest number a u32 holds.
  const Case cases[] = {
      {{{"mmsi", 574110001}}, 574110001u},
      {{{"mmsi", nullptr}}, std::nullopt},
      {{{"mmsi", 4294967295u}}, 4294967295u},
      {Json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ok("set_own_mmsi", c.args).is_null());
    EXPECT_EQ(stored_own_mmsi(store()).value(), c.stored) << c.args.dump();
  }
  EXPECT_EQ(error("set_own_mmsi", {{"mmsi", -1}}),
            "invalid args `mmsi` for command `set_own_mmsi`: invalid value: integer `-1`, expected u32");
  EXPECT_EQ(error("set_own_mmsi", {{"mmsi", "574110001"}}),
            "invalid args `mmsi` for command `set_own_mmsi`: invalid type: string \"574110001\", expected u32");
}

TEST_F(AisCommandsTest, HistoryRecordsAreWrittenInTheirOneForm) {
  {
    // The braces release the store's lock before the commands below run. The rows are written by
    // hand so that whole numbers and NULLs stand where the written form matters.
    auto db = lock_ais_store(store());
    ASSERT_TRUE((*db)
                    ->exec("INSERT INTO ais_targets (mmsi, name, lat, lon, cog, ship_class, is_own, last_seen_at, "
                           "position_at, updated_at) VALUES (7, 'AN \"BINH\"', 10, 106.5, 0, 'class_b', 0, "
                           "'2026-03-01T00:05:00.000Z', '2026-03-01T00:05:00.000Z', '2026-03-01T00:05:00.000Z');"
                           "INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon, cog, sog) VALUES "
                           "(7, '2026-03-01T00:00:00.000Z', 10, 106.25, NULL, 4), "
                           "(7, '2026-03-01T00:01:00.000Z', 10.5, 106.5, 90.5, NULL)")
                    .ok());
  }
  // `to` is the very time of the second sample, and both samples are expected, so the range
  // includes its end.
  const Json range = {{"from", "2026-03-01T00:00:00Z"}, {"to", "2026-03-01T00:01:00Z"}};
  // Count and times come from the samples in the range, position and course from the target row:
  // `lat` is 10.0 and `cog` 0.0, not the last sample's 10.5 and 90.5, while `lastAt` is 00:01 and
  // not the target's 00:05.
  EXPECT_EQ(call("list_vessels", range).json,
            R"([{"mmsi":7,"name":"AN \"BINH\"","isOwn":false,"shipClass":"class_b","sampleCount":2,)"
            R"("firstAt":"2026-03-01T00:00:00.000Z","lastAt":"2026-03-01T00:01:00.000Z",)"
            R"("lat":10.0,"lon":106.5,"cog":0.0,"sog":null}])");
  Json tracks_args = range;
  tracks_args["mmsi"] = {7};
  EXPECT_EQ(call("load_tracks", tracks_args).json,
            R"([{"mmsi":7,"name":"AN \"BINH\"","isOwn":false,"samples":[)"
            R"({"sampledAt":"2026-03-01T00:00:00.000Z","lat":10.0,"lon":106.25,"cog":null,"sog":4.0},)"
            R"({"sampledAt":"2026-03-01T00:01:00.000Z","lat":10.5,"lon":106.5,"cog":90.5,"sog":null}]}])");
}

TEST_F(AisCommandsTest, HistoryQueriesRefuseBadArguments) {
  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  // Where several arguments are bad, the expected text also fixes the order of checks: the first
  // `load_tracks` case has two unreadable times, yet the MMSI list is what gets refused. In the
  // second, month 13 has the right form, so it is out of range and not a matter of invalid
  // characters.
  const Case cases[] = {
      {"list_vessels",
       {{"to", "2026-01-01T00:00:00Z"}},
       "invalid args `from` for command `list_vessels`: command list_vessels missing required key from"},
      {"list_vessels",
       {{"from", "yesterday"}, {"to", "2026-01-01T00:00:00Z"}},
       "invalid time yesterday: input contains invalid characters"},
      {"load_tracks",
       {{"mmsi", {1, "2"}}, {"from", "x"}, {"to", "y"}},
       "invalid args `mmsi` for command `load_tracks`: invalid type: string \"2\", expected u32"},
      {"load_tracks",
       {{"mmsi", {1}}, {"from", "2026-01-01T00:00:00Z"}, {"to", "2026-13-01T00:00:00Z"}},
       "invalid time 2026-13-01T00:00:00Z: input is out of range"},
  };
  for (const auto& c : cases) EXPECT_EQ(error(c.command, c.args), c.error) << c.command << ' ' << c.args.dump();
  // Nothing asked for: nothing checked.
  EXPECT_EQ(ok("load_tracks", {{"mmsi", Json::array()}, {"from", "x"}, {"to", "y"}}), Json::array());
}

}  // namespace
}  // namespace pelora
