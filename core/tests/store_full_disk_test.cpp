// The stores on a real full disk: every write says so in the one full-disk message, what
// was stored before stays whole and readable, the stores open again on the full disk,
// and writes work once there is room.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "core/base/disk_full.h"
#include "core/chat/chat_store.h"
#include "core/chat/conversations.h"
#include "core/db/sqlite.h"
#include "core/spots/spot_book.h"
#include "core/spots/spot_store.h"
#include "core/store/ais_store.h"
#include "core/store/history_reset.h"
#include "core/store/own_mmsi.h"
#include "core/store/target_write_batch.h"
#include "core/store/track_prune.h"
#include "core/store/vessel_positions.h"
#include "core/store/vessel_upsert.h"
#include "core/tests/small_disk.h"
#include "core/tests/track_day_counts.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;
using testing::SmallDisk;

const SystemTime kStart = std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + 6h;

TargetUpdate report(std::uint32_t mmsi, SystemTime at) {
  TargetUpdate update;
  update.mmsi = mmsi;
  update.seen_at = at;
  update.lat = 10.0 + mmsi % 100 * 0.01;
  update.lon = 106.0;
  update.sog = 7.5;
  update.ship_class = "class_a";
  return update;
}

ChatMessage question(std::string id, std::string text) {
  ChatMessage message;
  message.id = std::move(id);
  message.role = "user";
  message.text = std::move(text);
  return message;
}

SpotInput spot(std::string name) {
  SpotInput input;
  input.name = std::move(name);
  input.lat = 9.5;
  input.lon = 104.2;
  input.note = "Cá thu, con nước lớn";
  return input;
}

std::string one_text(const db::SharedConnection& shared, const std::string& sql) {
  auto db = shared->lock();
  auto st = (*db)->prepare(sql);
  if (!st) return st.error();
  auto row = st->step();
  if (!row) return row.error();
  return *row ? st->text(0) : "no row";
}

// What a user would miss if it were lost, as one text per store.
struct Holdings {
  std::string ais, spots, chat;
  bool operator==(const Holdings&) const = default;
};

class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why_not;
    disk_ = SmallDisk::mount(8192, why_not);
    if (!disk_) GTEST_SKIP() << why_not;
    ASSERT_NO_FATAL_FAILURE(open_stores());
  }

  void open_stores() {
    auto ais = open_ais_store(disk_->path() / "ais.sqlite3");
    ASSERT_TRUE(ais.ok()) << ais.error();
    ais_ = *ais;
    auto spots = open_spot_store(disk_->path() / "fishing.sqlite3");
    ASSERT_TRUE(spots.ok()) << spots.error();
    spots_ = *spots;
    auto chat = open_chat_store(disk_->path() / "assistant.sqlite3");
    ASSERT_TRUE(chat.ok()) << chat.error();
    chat_ = *chat;
  }

  // Closing the last connection of a file checkpoints it and, when that succeeds,
  // deletes its -wal and -shm files: a clean exit.
  void close_stores() {
    ais_ = {};
    spots_ = {};
    chat_ = {};
  }

  // An empty WAL file: each write must grow it, so none fits into what is left of it.
  void truncate_wal_files() {
    for (const auto* shared : {&ais_.db, &spots_.db, &chat_.db}) {
      auto db = (*shared)->lock();
      ASSERT_TRUE((*db)->exec("PRAGMA wal_checkpoint(TRUNCATE)").ok());
    }
  }

  void store_a_season() {
    for (std::uint32_t mmsi = 574000001; mmsi <= 574000040; ++mmsi) {
      for (int minute = 0; minute < 5; ++minute) {
        ASSERT_TRUE(upsert_target(ais_, report(mmsi, kStart + std::chrono::minutes(minute))).ok());
      }
    }
    ASSERT_TRUE(store_own_mmsi(ais_, 574000001).ok());
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(create_spot(spots_, spot("Gò " + std::to_string(i))).ok());
    ASSERT_TRUE(create_conversation(chat_, "c1", "Gió mùa hôm nay?").ok());
    ASSERT_TRUE(append_chat_message(chat_, "c1", question("m1", "Gió mùa hôm nay?")).ok());
  }

  Holdings holdings() const {
    return {one_text(ais_.db,
                     "SELECT (SELECT COUNT(*) FROM ais_targets) || ' vessels, ' || "
                     "(SELECT COUNT(*) FROM ais_track_samples) || ' samples, ' || "
                     "(SELECT SUM(sample_count) FROM ais_track_days) || ' counted, own ' || "
                     "(SELECT value FROM app_settings WHERE key = 'own_mmsi') || ' flagged ' || "
                     "(SELECT group_concat(mmsi) FROM ais_targets WHERE is_own = 1)"),
            one_text(spots_.db, "SELECT COUNT(*) || ' spots, ' || MAX(name) FROM fishing_spots"),
            one_text(chat_.db, "SELECT COUNT(*) || ' messages, ' || MAX(text) FROM chat_messages")};
  }

  void expect_every_store_sound() const {
    for (const auto* shared : {&ais_.db, &spots_.db, &chat_.db}) {
      EXPECT_EQ(one_text(*shared, "PRAGMA integrity_check"), "ok");
    }
  }

  std::unique_ptr<SmallDisk> disk_;
  AisStore ais_;
  SpotStore spots_;
  ChatStore chat_;
};

TEST_F(FullDiskTest, EveryWriteSaysTheDiskIsFullAndNothingStoredIsLost) {
  store_a_season();
  const Holdings before = holdings();
  truncate_wal_files();
  ASSERT_TRUE(disk_->fill());

  std::int64_t first_spot = 0;
  {
    auto spots = list_spots(spots_);
    ASSERT_TRUE(spots.ok() && !spots->empty());
    first_spot = spots->back().id;
  }
  SpotInput renamed;
  renamed.name = "Gò Hòn Tre";
  const std::pair<const char*, std::function<std::string()>> writes[] = {
      {"vessel report", [&] { return upsert_target(ais_, report(574000099, kStart + 1h)).error(); }},
      {"own MMSI", [&] { return store_own_mmsi(ais_, 574000002).error(); }},
      {"own MMSI cleared", [&] { return store_own_mmsi(ais_, std::nullopt).error(); }},
      {"clear history", [&] { return clear_vessel_history(ais_).error(); }},
      {"spot create", [&] { return create_spot(spots_, spot("Rạn mới")).error(); }},
      {"spot update", [&] { return update_spot(spots_, first_spot, renamed).error(); }},
      {"spot delete", [&] { return delete_spot(spots_, first_spot).error(); }},
      {"chat create", [&] { return create_conversation(chat_, "c2", "Sóng cao?").error(); }},
      {"chat append", [&] { return append_chat_message(chat_, "c1", question("m2", "Sóng?")).error(); }},
      {"chat delete", [&] { return delete_conversation(chat_, "c1").error(); }},
  };
  for (const auto& [name, write] : writes) EXPECT_EQ(write(), kDiskFullText) << name;
  EXPECT_EQ(ais_.writes->last_failure(), std::string(kDiskFullText));

  EXPECT_EQ(holdings(), before);
  expect_every_store_sound();

  // A restart on the full disk, after an exit that could not checkpoint.
  close_stores();
  ASSERT_NO_FATAL_FAILURE(open_stores());
  EXPECT_EQ(holdings(), before);
  expect_every_store_sound();

  disk_->make_room();
  ASSERT_TRUE(upsert_target(ais_, report(574000099, kStart + 1h)).ok());
  EXPECT_EQ(ais_.writes->last_failure(), std::nullopt);
  EXPECT_TRUE(create_spot(spots_, spot("Rạn mới")).ok());
}

// After a clean exit the -shm file is gone, and SQLite has no room to make it again.
TEST_F(FullDiskTest, TheStoresOpenOnAFullDiskAfterACleanExit) {
  store_a_season();
  const Holdings before = holdings();
  close_stores();
  ASSERT_FALSE(std::filesystem::exists(disk_->path() / "ais.sqlite3-shm"));
  ASSERT_TRUE(disk_->fill());

  ASSERT_NO_FATAL_FAILURE(open_stores());
  EXPECT_EQ(holdings(), before);
  expect_every_store_sound();
  EXPECT_EQ(upsert_target(ais_, report(574000099, kStart + 1h)).error(), kDiskFullText);

  disk_->make_room();
  EXPECT_TRUE(upsert_target(ais_, report(574000099, kStart + 1h)).ok());
  EXPECT_TRUE(create_spot(spots_, spot("Rạn mới")).ok());
  close_stores();
  ASSERT_NO_FATAL_FAILURE(open_stores());
  EXPECT_EQ(one_text(ais_.db, "SELECT COUNT(*) FROM ais_targets"), "41");
  expect_every_store_sound();
}

// The links on a full disk: the own boat and the vessels heard since the disk filled up
// are where they were last heard, for the chart and the assistant alike, and what was
// heard reaches the store once there is room.
TEST_F(FullDiskTest, TheLivePictureMovesWhileNothingCanBeStored) {
  store_a_season();
  truncate_wal_files();
  ASSERT_TRUE(disk_->fill());

  const SystemTime now = kStart + 3h;
  TargetUpdate own = report(574000001, now);
  own.lat = 12.5;
  own.lon = 109.3;
  own.is_own = true;
  TargetUpdate named;
  named.mmsi = 574000099;
  named.seen_at = now + 1s;
  named.name = "BINH DINH 97";
  {
    auto batch = TargetWriteBatch::open(ais_);
    ASSERT_TRUE(batch.ok()) << batch.error();
    // Each update fits in the page cache; the commit meets the full disk.
    for (auto update : {own, report(574000099, now), named}) (void)batch->upsert(std::move(update));
    EXPECT_EQ(batch->commit().error(), kDiskFullText);
  }

  auto moved = latest_own_vessel_position(ais_);
  ASSERT_TRUE(moved.ok() && *moved) << (moved.ok() ? "none" : moved.error());
  EXPECT_EQ(std::tuple((*moved)->mmsi, (*moved)->lat, (*moved)->lon, (*moved)->position_at),
            std::tuple(574000001u, 12.5, 109.3, format_rfc3339_ms(now)));
  const std::string cutoff = format_rfc3339_ms(now - 30min);
  auto live = list_live_targets(ais_, cutoff, 2000);
  ASSERT_TRUE(live.ok()) << live.error();
  ASSERT_EQ(live->size(), 2u);
  EXPECT_EQ(std::tuple((*live)[0].mmsi, (*live)[0].name, (*live)[0].lat, (*live)[0].position_at),
            std::tuple(574000099u, std::optional<std::string>("BINH DINH 97"), 10.99, format_rfc3339_ms(now)));
  EXPECT_EQ((*live)[1].mmsi, 574000001u);
  EXPECT_EQ(count_live_targets(ais_, cutoff, 2000).value(), 2u);

  // With room again the next batch of the links stores what was heard meanwhile.
  disk_->make_room();
  {
    auto batch = TargetWriteBatch::open(ais_);
    ASSERT_TRUE(batch.ok()) << batch.error();
    EXPECT_TRUE(batch->upsert(report(574000100, now + 2s)).ok());
    EXPECT_TRUE(batch->commit().ok());
  }
  EXPECT_EQ(one_text(ais_.db,
                     "SELECT group_concat(mmsi || ' ' || COALESCE(name, '-') || ' ' || lat, ', ') FROM "
                     "(SELECT * FROM ais_targets WHERE mmsi IN (574000001, 574000099) ORDER BY mmsi)"),
            "574000001 - 12.5, 574000099 BINH DINH 97 10.99");
  EXPECT_TRUE(ais_.fixes->empty());
  EXPECT_EQ(ais_.writes->last_failure(), std::nullopt);
}

// A write too large for the room left, and the 180-day prune, on a disk with a little room
// and on one full to the last byte: the WAL they wrote is given back either way, and the
// day counts stay those of the samples.
TEST_F(FullDiskTest, APruneGivesTheDiskItsSpaceBack) {
  // Half a year ago: a long season of 20 vessels' tracks, a sample a minute.
  {
    auto db = ais_.db->lock();
    ASSERT_TRUE((*db)
                    ->exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
                           "INSERT INTO ais_track_samples (mmsi, sampled_at, lat, lon, cog, sog) SELECT "
                           "574100000 + i % 20, strftime('%Y-%m-%dT%H:%M:%fZ', '2025-06-01', (i / 20) || ' minutes'), "
                           "10.0 + i % 20 * 0.01, 106.0, 90.0, 7.5 FROM n; "
                           "PRAGMA wal_checkpoint(TRUNCATE)")
                    .ok());
  }
  constexpr std::size_t kRoom[] = {0, 512 * 1024};
  for (const std::size_t room : kRoom) {
    SCOPED_TRACE(room);
    ASSERT_TRUE(disk_->fill());
    if (room > 0) disk_->leave_room(room);
    const std::uint64_t free_before = disk_->free_bytes();
    // One transaction over every sample needs more room than there is.
    EXPECT_EQ(clear_vessel_history(ais_).error(), kDiskFullText);
    EXPECT_GE(disk_->free_bytes(), free_before);

    auto pruned = prune_track_samples(ais_, format_rfc3339_ms(kStart - std::chrono::days(180)));
    EXPECT_GE(disk_->free_bytes(), free_before);
    EXPECT_TRUE(testing::day_counts_match_samples(ais_));
    const std::string old_samples = one_text(ais_.db, "SELECT COUNT(*) FROM ais_track_samples WHERE mmsi >= 574100000");
    if (room == 0) {
      EXPECT_EQ(pruned.error(), kDiskFullText);
      EXPECT_EQ(old_samples, "20000");
    } else {
      EXPECT_TRUE(pruned.ok()) << pruned.error();
      EXPECT_EQ(old_samples, "0");
      EXPECT_TRUE(create_spot(spots_, spot("Rạn mới")).ok());
    }
    expect_every_store_sound();
    disk_->make_room();
  }
}

TEST(DiskFull, TellsAFullDiskFromOtherFailures) {
  struct Case {
    int code;
    int system_errno;
    bool full;
  };
  const Case cases[] = {
      {SQLITE_FULL, 0, true},
      {SQLITE_IOERR_WRITE, EDQUOT, true},    // a quota: SQLite reports it as a write error
      {SQLITE_IOERR_SHMSIZE, ENOSPC, true},  // the WAL index cannot grow
      {SQLITE_IOERR_FSYNC, ENOSPC, true},
      {SQLITE_CANTOPEN, ENOSPC, true},
      {SQLITE_IOERR_WRITE, EIO, false},
      {SQLITE_CANTOPEN, EACCES, false},
      {SQLITE_CONSTRAINT_UNIQUE, ENOSPC, false},  // an errno left over from an earlier call
      {SQLITE_BUSY, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(db::is_disk_full(c.code, c.system_errno), c.full) << c.code;
  EXPECT_EQ(os_error_text(ENOSPC), kDiskFullText);
  EXPECT_EQ(os_error_text(EDQUOT), kDiskFullText);
  EXPECT_EQ(os_error_text(EACCES), "Permission denied");
}

// SQLite's own page limit fails a write as a full disk does, with no disk needed.
TEST(DiskFull, AFullDatabaseSaysSoInTheOneMessage) {
  auto db = db::Connection::open(":memory:");
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(db->exec("CREATE TABLE t (v TEXT); PRAGMA max_page_count = 4").ok());
  auto insert = db->prepare("INSERT INTO t VALUES (?1)");
  ASSERT_TRUE(insert.ok());
  Status inserted;
  for (int i = 0; i < 100 && inserted; ++i) {
    insert->reset();
    inserted = insert->bind(1, std::string(2000, 'x')).run();
  }
  EXPECT_EQ(inserted.error(), kDiskFullText);
  EXPECT_EQ(db->exec("INSERT INTO t SELECT v FROM t").error(), kDiskFullText);
  EXPECT_EQ(db->exec("INSERT INTO nowhere VALUES (1)").error(), "no such table: nowhere");
}

}  // namespace
}  // namespace pelora
