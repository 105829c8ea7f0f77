/*
 * Opens the vessel, spot and chat stores on real files in temporary folders and checks the state
 * SQLite ends up with: schema objects, connection settings, WAL size, open errors and cascading
 * deletes. The helpers read this through the store's own connection, taking its lock for the
 * length of one call. Tests that write rows hold that same lock while they use raw SQL, so a block
 * ends the lock before a helper needs it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/chat/chat_store.h"
#include "core/db/store_file.h"
#include "core/spots/spot_store.h"
#include "core/store/ais_store.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

using testing::TempFolder;

// Every table and index a file holds, as "type name" lines.
std::set<std::string> schema_objects(const db::SharedConnection& shared) {
  auto db = shared->lock();
  EXPECT_TRUE(db.ok());
  // SQLite keeps a NULL sql for the indexes it makes itself, and joining text with NULL gives
  // NULL. IFNULL keeps the type and name of such a row in the result.
  auto st = (*db)->prepare("SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM sqlite_master");
  EXPECT_TRUE(st.ok());
  std::set<std::string> out;
  while (true) {
    auto row = st->step();
    EXPECT_TRUE(row.ok());
    // The outer result tells whether the step failed, the inner value whether there is a row.
    // Either one ends the loop before a column is read.
    if (!row.ok() || !*row) break;
    out.insert(st->text(0));
  }
  return out;
}

std::set<std::string> object_names(const db::SharedConnection& shared) {
  std::set<std::string> names;
  for (const auto& line : schema_objects(shared)) {
    auto first = line.find(' ');
    auto second = line.find(' ', first + 1);
    // The name lies between the first two spaces: in "table app_settings CREATE ..." they are at 5
    // and 18, so the first 18 characters are kept. Names that begin with "sqlite_" belong to
    // SQLite itself and are left out.
    if (line.compare(first + 1, 7, "sqlite_") != 0) names.insert(line.substr(0, second));
  }
  return names;
}

std::string pragma(const db::SharedConnection& shared, const std::string& name) {
  auto db = shared->lock();
  auto st = (*db)->prepare("PRAGMA " + name);
  EXPECT_TRUE(st.ok());
  EXPECT_TRUE(st->step().ok());
  return st->text(0);
}

TEST(StoreFiles, EmptyFolderGetsThreeFilesWithEveryTableAndIndex) {
  TempFolder folder;
  const auto data = folder / "nested/data";  // missing parents are created
  auto ais = open_ais_store(data / "ais.sqlite3");
  auto spots = open_spot_store(data / "fishing.sqlite3");
  auto chat = open_chat_store(data / "assistant.sqlite3");
  ASSERT_TRUE(ais.ok()) << ais.error();
  ASSERT_TRUE(spots.ok()) << spots.error();
  ASSERT_TRUE(chat.ok()) << chat.error();

  // The sets are compared whole, so a table, index or trigger added to a schema fails here until
  // it is listed.
  EXPECT_EQ(object_names(ais->db),
            (std::set<std::string>{"table app_settings", "table ais_targets", "table ais_track_samples",
                                   "index idx_ais_track_mmsi_time", "index idx_ais_track_time",
                                   "index idx_ais_targets_live", "index idx_ais_targets_own",
                                   // the day counts beside the samples, and what keeps them
                                   "table ais_track_days", "trigger ais_track_days_on_insert",
                                   "trigger ais_track_days_on_delete", "trigger ais_track_days_on_update"}));
  EXPECT_EQ(object_names(spots->db), (std::set<std::string>{"table fishing_spots", "table app_settings"}));
  EXPECT_EQ(object_names(chat->db),
            (std::set<std::string>{"table chat_conversations", "table chat_messages",
                                   "index idx_chat_messages_conv_seq", "index idx_chat_conversations_updated"}));
  EXPECT_EQ(ais->path, (data / "ais.sqlite3").string());

  for (const auto* shared : {&ais->db, &spots->db, &chat->db}) {
    // WAL mode is stored in the database file, but busy_timeout and foreign_keys belong to a
    // connection. They have to be read on the store's own connection, as a second one would show
    // its own values.
    EXPECT_EQ(pragma(*shared, "journal_mode"), "wal");
    EXPECT_EQ(pragma(*shared, "busy_timeout"), "3000");
  }
  // Only the chat connection enforces foreign keys.
  EXPECT_EQ(pragma(chat->db, "foreign_keys"), "1");
  EXPECT_EQ(pragma(ais->db, "foreign_keys"), "0");
  EXPECT_EQ(pragma(spots->db, "foreign_keys"), "0");
}

TEST(StoreFiles, ReopeningChangesNothing) {
  TempFolder folder;
  std::set<std::string> before;
  {
    // The store goes out of scope with this block, so the second open starts from the file and not
    // beside a live store.
    auto spots = open_spot_store(folder / "fishing.sqlite3");
    ASSERT_TRUE(spots.ok());
    {
      auto db = lock_spot_store(*spots);
      ASSERT_TRUE((*db)
                      ->exec("INSERT INTO fishing_spots (name, lat, lon, created_at, updated_at) "
                             "VALUES ('Hòn Tre', 12.2, 109.3, 't', 't')")
                      .ok());
    }
    before = schema_objects(spots->db);
  }
  auto again = open_spot_store(folder / "fishing.sqlite3");
  ASSERT_TRUE(again.ok());
  // The lines include the SQL text, so a changed definition shows up as well as an added or
  // dropped object.
  EXPECT_EQ(schema_objects(again->db), before);
  auto db = lock_spot_store(*again);
  auto st = (*db)->prepare("SELECT name, species, source FROM fishing_spots");
  ASSERT_TRUE(st.ok() && *st->step());
  EXPECT_EQ(st->text(0), "Hòn Tre");
  // The insert named neither species nor source, so these two values are the column defaults.
  EXPECT_EQ(st->text(1), "[]");
  EXPECT_EQ(st->text(2), "manual");
}

// One large transaction (an import, a long prune) grows the WAL file; a store keeps no
// more of it than its bound once a checkpoint has passed.
TEST(StoreFiles, TheWalFileShrinksToItsBoundAfterALargeTransaction) {
  TempFolder folder;
  const auto file = folder.path() / "big.sqlite3";
  auto opened = db::open_store_file(file, "CREATE TABLE IF NOT EXISTS t (v BLOB)", "lock poisoned");
  ASSERT_TRUE(opened.ok()) << opened.error();
  auto db = (*opened)->lock();
  // One statement is one transaction: 3000 rows of 4000 random bytes put about 12 MB into the WAL.
  ASSERT_TRUE((*db)
                  ->exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                         "INSERT INTO t SELECT randomblob(4000) FROM n")
                  .ok());
  const auto wal = std::filesystem::path(file.string() + "-wal");
  // Without a WAL well over the bound, the last check would pass even if nothing had shrunk it.
  ASSERT_GT(std::filesystem::file_size(wal), 2 * static_cast<std::uintmax_t>(db::kJournalSizeLimit));
  // The automatic checkpoint ran with the commit; the next write starts the WAL over.
  ASSERT_TRUE((*db)->exec("INSERT INTO t VALUES (x'00')").ok());
  // The size is read while the connection is still open, because closing the last one normally
  // removes the WAL file.
  EXPECT_LE(std::filesystem::file_size(wal), static_cast<std::uintmax_t>(db::kJournalSizeLimit));
}

TEST(StoreFiles, AFileThatIsNotSqliteFailsWithTheLibraryText) {
  TempFolder folder;
  const auto file = folder / "ais.sqlite3";
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the store opens it. The file must not be empty, since SQLite takes an empty file as a new
  // database.
  std::ofstream(file) << std::string(4096, 'x');
  auto ais = open_ais_store(file);
  ASSERT_FALSE(ais.ok());
  EXPECT_EQ(ais.error(), "file is not a database");
}

TEST(StoreFiles, DeletingAConversationCascadesToItsMessages) {
  TempFolder folder;
  auto chat = open_chat_store(folder / "assistant.sqlite3");
  ASSERT_TRUE(chat.ok());
  auto db = lock_chat_store(*chat);
  ASSERT_TRUE((*db)
                  ->exec("INSERT INTO chat_conversations VALUES ('c1', 'T', 't', 't');"
                         "INSERT INTO chat_messages (id, conversation_id, seq, role, text, created_at) "
                         "VALUES ('m1', 'c1', 1, 'user', 'q', 't'), ('m2', 'c1', 2, 'assistant', 'a', 't');")
                  .ok());
  // Only the conversation is named here; m1 and m2 go through the foreign key, which SQLite acts
  // on only while foreign_keys is on for the connection.
  ASSERT_TRUE((*db)->exec("DELETE FROM chat_conversations WHERE id = 'c1'").ok());
  auto st = (*db)->prepare("SELECT COUNT(*) FROM chat_messages");
  ASSERT_TRUE(st.ok() && *st->step());
  EXPECT_EQ(st->int64(0), 0);
  // And a message cannot point at a conversation that does not exist.
  auto orphan = (*db)->exec(
      "INSERT INTO chat_messages (id, conversation_id, seq, role, text, created_at) "
      "VALUES ('m3', 'nope', 1, 'user', 'q', 't')");
  ASSERT_FALSE(orphan.ok());
  EXPECT_EQ(orphan.error(), "FOREIGN KEY constraint failed");
}

}  // namespace
}  // namespace pelora
