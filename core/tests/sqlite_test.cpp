/*
 * Exercises the SQLite wrapper: a transaction that leaves its scope without a commit undoes its
 * writes, and errors carry SQLite's own text. Each test opens its own ":memory:" connection, which
 * is a separate, empty database.
 */
#include <gtest/gtest.h>

#include "core/db/sqlite.h"

namespace pelora::db {
namespace {

Connection memory_db() {
  auto db = Connection::open(":memory:");
  EXPECT_TRUE(db.ok());
  EXPECT_TRUE(db->exec("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)").ok());
  return std::move(db).value();
}

std::int64_t count_rows(Connection& db) {
  auto st = db.prepare("SELECT COUNT(*) FROM t");
  // COUNT(*) yields one row even for an empty table, so column 0 can be read after a single step.
  EXPECT_TRUE(st.ok() && st->step().ok());
  return st->int64(0);
}

TEST(Sqlite, TransactionRollsBackUnlessCommitted) {
  auto db = memory_db();
  {
    auto tx = Transaction::begin(db);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES (1, 'a')").ok());
  }
  EXPECT_EQ(count_rows(db), 0);
  {
    auto tx = Transaction::begin(db);
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES (1, 'a')").ok());
    ASSERT_TRUE(tx->commit().ok());
  }
  EXPECT_EQ(count_rows(db), 1);
}

TEST(Sqlite, ErrorsCarryTheLibraryText) {
  auto db = memory_db();
  auto bad = db.prepare("SELECT nope FROM t");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "no such column: nope");
  auto dup = db.prepare("INSERT INTO t VALUES (?1, ?2)");
  ASSERT_TRUE(dup.ok());
  ASSERT_TRUE(dup->bind(1, 7).bind(2, std::optional<std::string>{}).run().ok());
  // SQLite takes new bindings only on a statement that has been reset; the second run then repeats
  // key 7 and breaks the primary key.
  dup->reset();
  auto again = dup->bind(1, 7).bind(2, "x").run();
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "UNIQUE constraint failed: t.k");
}

}  // namespace
}  // namespace pelora::db
