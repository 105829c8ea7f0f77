// The rows kept while the store cannot take them: bounded as the live view is, and
// forgotten only once the very row kept is stored.
#include <gtest/gtest.h>

#include "ais_store_fixture.h"
#include "core/store/unsaved_fixes.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;
using testing::at;

TargetRow row_at(double lat) {
  TargetRow row;
  row.lat = lat;
  row.lon = 106.0;
  row.ship_class = "class_a";
  return row;
}

void keep(UnsavedFixes& fixes, std::uint32_t mmsi, double lat, SystemTime seen_at) {
  fixes.keep(mmsi, row_at(lat), seen_at, format_rfc3339_ms(seen_at));
}

TEST(UnsavedFixes, KeepTheNewestVesselsOfTheLastWeekAtMostAsManyAsTheLiveView) {
  UnsavedFixes fixes;
  const SystemTime start = at("2026-03-01T00:00:00.000Z");
  keep(fixes, 1, 10.0, start);
  keep(fixes, 2, 10.0, start + 1h);
  // A week after the first vessel: it is older than anything the live view shows.
  keep(fixes, 3, 10.0, start + UnsavedFixes::kKept + 1ms);
  EXPECT_EQ(fixes.find(1), nullptr);
  ASSERT_NE(fixes.find(2), nullptr);

  for (std::uint32_t mmsi = 100; mmsi < 100 + UnsavedFixes::kCapacity; ++mmsi) {
    keep(fixes, mmsi, 11.0, start + UnsavedFixes::kKept + std::chrono::seconds(mmsi));
  }
  EXPECT_EQ(fixes.rows().size(), UnsavedFixes::kCapacity);
  EXPECT_EQ(fixes.find(2), nullptr);
  EXPECT_EQ(fixes.find(3), nullptr);
  EXPECT_NE(fixes.find(100), nullptr);
}

TEST(UnsavedFixes, ACommitForgetsOnlyTheRowsItStored) {
  UnsavedFixes fixes;
  const SystemTime start = at("2026-03-01T00:00:00.000Z");
  fixes.began();
  keep(fixes, 1, 10.0, start);
  fixes.written(1);
  keep(fixes, 2, 10.0, start);
  fixes.written(2);
  // A later update of vessel 2 in the same transaction failed: its row is newer than
  // the one the commit stores.
  keep(fixes, 2, 12.0, start + 1s);
  fixes.committed();
  EXPECT_EQ(fixes.find(1), nullptr);
  ASSERT_NE(fixes.find(2), nullptr);
  EXPECT_EQ(fixes.find(2)->row.lat, 12.0);

  // A transaction that never committed leaves its rows kept.
  fixes.began();
  keep(fixes, 3, 10.0, start);
  fixes.written(3);
  fixes.began();
  fixes.committed();
  EXPECT_NE(fixes.find(3), nullptr);
}

}  // namespace
}  // namespace pelora
