// A fresh ais.sqlite3 in a temporary folder that goes away with the fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/ais/target_update.h"
#include "core/store/ais_store.h"
#include "core/store/vessel_upsert.h"
#include "core/tests/temp_folder.h"

namespace pelora::testing {

class AisStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_ais_store(folder_.path() / "ais.sqlite3");
    ASSERT_TRUE(opened.ok()) << opened.error();
    store_ = std::move(opened).value();
  }

  // Runs SQL that the test needs to arrange, failing the test on an error.
  void exec(const std::string& sql) {
    auto db = lock_ais_store(store_);
    ASSERT_TRUE(db.ok());
    auto done = (*db)->exec(sql);
    ASSERT_TRUE(done.ok()) << done.error();
  }

  std::int64_t count(const std::string& sql) {
    auto db = lock_ais_store(store_);
    EXPECT_TRUE(db.ok());
    auto st = (*db)->prepare(sql);
    EXPECT_TRUE(st.ok()) << sql;
    auto row = st->step();
    EXPECT_TRUE(row.ok() && *row) << sql;
    return st->int64(0);
  }

  bool upsert(const TargetUpdate& update) {
    auto written = upsert_target(store_, update);
    EXPECT_TRUE(written.ok()) << written.error();
    return written.ok() && *written;
  }

  TempFolder folder_;
  AisStore store_;
};

inline SystemTime at(const char* utc) {
  // Fixture times are written in the stored form; tests only use valid ones.
  using namespace std::chrono;
  int y, mo, d, h, mi, s, ms;
  if (std::sscanf(utc, "%d-%d-%dT%d:%d:%d.%dZ", &y, &mo, &d, &h, &mi, &s, &ms) != 7) throw std::runtime_error(utc);
  const auto date = sys_days{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}};
  return SystemTime{date + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms}};
}

inline TargetUpdate position_report(std::uint32_t mmsi, SystemTime seen_at, double lat, double lon) {
  TargetUpdate update;
  update.mmsi = mmsi;
  update.seen_at = seen_at;
  update.lat = lat;
  update.lon = lon;
  update.cog = 45.0;
  update.sog = 8.5;
  update.ship_class = "class_a";
  return update;
}

}  // namespace pelora::testing
