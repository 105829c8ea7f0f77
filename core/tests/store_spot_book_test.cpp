/*
 * Checks the rules a fishing spot must pass and the create, update, list and delete calls that
 * apply them. The first three tests call the checking functions directly, without a database. The
 * others use a fixture with a fresh store in a temporary folder, and often read the table with
 * plain SQL to see what was really written. Time comes from a clock the fixture steps itself, so
 * stored timestamps can be compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/unicode_text.h"
#include "core/spots/spot_book.h"
#include "core/spots/spot_validation.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;

TEST(SpotValidation, NamesNotesAndSourcesAreTrimmedAndCut) {
  EXPECT_EQ(check_spot_name(std::nullopt).error(), "Ngư trường cần có tên");
  // U+3000 is the ideographic space: trimming goes beyond ASCII blanks, and a name made only of
  // blanks counts as missing.
  EXPECT_EQ(check_spot_name(" \t\u3000").error(), "Ngư trường cần có tên");
  EXPECT_EQ(*check_spot_name("  Hòn Tre \n"), "Hòn Tre");
  std::string long_name;
  for (int i = 0; i < 90; ++i) long_name += "ư";
  // The limit counts characters, not bytes. Each "ư" takes two bytes in UTF-8, so 90 of them are
  // 180 bytes and the 80 kept are 160.
  EXPECT_EQ(count_chars(*check_spot_name(long_name)), 80u);

  EXPECT_EQ(clean_spot_note(std::nullopt), std::nullopt);
  // A blank note becomes no note at all, not an empty string.
  EXPECT_EQ(clean_spot_note("  \n "), std::nullopt);
  EXPECT_EQ(clean_spot_note(" đá ngầm "), "đá ngầm");
  EXPECT_EQ(clean_spot_note(std::string(1200, 'n'))->size(), 1000u);

  const struct {
    std::optional<std::string> given;
    const char* source;
  } sources[] = {
      {std::nullopt, "manual"}, {" ai ", "ai"}, {"own_vessel", "own_vessel"}, {"AI", "manual"}, {"page", "manual"}};
  // The source is trimmed but matched with case, so " ai " is accepted while "AI" falls back to
  // manual. An unknown source is not an error.
  for (const auto& c : sources) EXPECT_EQ(spot_source_or_manual(c.given), c.source) << c.given.value_or("<none>");
}

TEST(SpotValidation, PositionDepthAndRatingLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  // Both limits are inclusive. NaN needs its own case because it compares false with every number,
  // so a test for "too small or too large" alone would let it through.
  const struct {
    double lat;
    double lon;
    const char* error;  // empty: accepted
  } positions[] = {
      {90, -180, ""},
      {-90, 180, ""},
      {91.0, 107, "Tọa độ không hợp lệ: 91, 107"},
      {10.5, 180.25, "Tọa độ không hợp lệ: 10.5, 180.25"},
      {std::nan(""), 0, "Tọa độ không hợp lệ: NaN, 0"},
      {0, -inf, "Tọa độ không hợp lệ: 0, -inf"},
  };
  for (const auto& c : positions) {
    auto checked = check_spot_position(c.lat, c.lon);
    EXPECT_EQ(checked.ok() ? "" : checked.error(), c.error);
  }

  // A missing depth is accepted, and 0 and 12000 are both within range. The message writes numbers
  // out in full, so 1e21 appears as digits and not with an exponent.
  const struct {
    std::optional<double> depth;
    const char* error;
  } depths[] = {{std::nullopt, ""},
                {0, ""},
                {12000, ""},
                {12000.5, "Độ sâu không hợp lệ: 12000.5"},
                {-1, "Độ sâu không hợp lệ: -1"},
                {1e21, "Độ sâu không hợp lệ: 1000000000000000000000"}};
  for (const auto& c : depths) {
    auto checked = check_spot_depth(c.depth);
    EXPECT_EQ(checked.ok() ? "" : checked.error(), c.error);
  }

  // A rating of 0 is refused, not read as "no rating"; 255 is the largest value the type holds.
  for (int rating : {0, 6, 255}) {
    EXPECT_EQ(check_spot_rating(static_cast<std::uint8_t>(rating)).error(), "Đánh giá phải từ 1 đến 5") << rating;
  }
  EXPECT_EQ(*check_spot_rating(1), std::optional<std::uint8_t>(1));
  // The star opens the result, and what is inside is still optional: a missing rating passes the
  // check and stays missing.
  EXPECT_EQ(*check_spot_rating(std::nullopt), std::nullopt);
}

TEST(SpotValidation, SpeciesRepeatsDifferOnlyInAsciiCase) {
  // After trimming, "cá ngừ" repeats "Cá ngừ", as only the ASCII C differs. "CA NGU" has other
  // letters and stays, then "ca ngu" repeats it. The first spelling and the given order are kept.
  EXPECT_EQ(clean_species_list({"Cá ngừ", "  cá ngừ ", "CA NGU", "ca ngu", "", " \t"}),
            (std::vector<std::string>{"Cá ngừ", "CA NGU"}));
  std::vector<std::string> thirteen;
  for (int i = 1; i <= 13; ++i) thirteen.push_back("s" + std::to_string(i));
  const auto kept = clean_species_list(thirteen);
  ASSERT_EQ(kept.size(), 12u);
  EXPECT_EQ(kept.back(), "s12");
  // Blanks and repeats do not count towards the twelve.
  std::vector<std::string> with_repeats{"a", "A", " "};
  // "a" takes one place, "A" and the blank take none, so s1 to s11 fill the other eleven.
  with_repeats.insert(with_repeats.end(), thirteen.begin(), thirteen.end());
  EXPECT_EQ(clean_species_list(with_repeats).back(), "s11");
  EXPECT_EQ(clean_species_list({std::string(100, 'x')}).front().size(), 80u);
}

// GoogleTest builds a new fixture for each test, so ids start at 1 and the clock at zero in each
// of them.
class SpotBook : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_spot_store(folder_ / "fishing.sqlite3");
    ASSERT_TRUE(opened.ok()) << opened.error();
    store_ = std::move(opened).value();
  }

  // The clock steps before it answers, so the first reading is one second past midnight. The count
  // lives in the fixture: clocks from separate calls carry on from each other, and none may
  // outlive the fixture.
  Clock clock() {
    return [this] {
      tick_ += 1s;
      return SystemTime(std::chrono::sys_days(std::chrono::year(2026) / 3 / 1)) + tick_;
    };
  }

  std::string query(const std::string& sql) {
    auto db = lock_spot_store(store_);
    auto st = (*db)->prepare(sql);
    EXPECT_TRUE(st.ok()) << sql;
    if (!st.ok() || !*st->step()) return "<none>";
    return st->is_null(0) ? "<null>" : st->text(0);
  }

  FishingSpot create(SpotInput input) {
    auto spot = create_spot(store_, input, clock());
    EXPECT_TRUE(spot.ok()) << spot.error();
    // A failed create is recorded above; the blank spot lets the test go on without opening a
    // failed result.
    return spot.ok() ? *spot : FishingSpot{};
  }

  // Members are destroyed in reverse order, so with the folder declared first, the store goes
  // before it.
  testing::TempFolder folder_;
  SpotStore store_;
  std::chrono::seconds tick_{0};
};

TEST_F(SpotBook, CreateStoresTheCheckedInputAndReadsItBack) {
  SpotInput input;
  input.name = "  Hòn Tre ";
  input.lat = 12.25;
  input.lon = 109;
  input.note = "  ";
  input.species = {"Cá thu", "cá thu", "Mực"};
  input.depth_m = 35.5;
  input.rating = 4;
  input.source = "ai";
  const FishingSpot spot = create(input);
  EXPECT_EQ(spot.id, 1);
  EXPECT_EQ(spot.name, "Hòn Tre");
  EXPECT_EQ(spot.lon, 109.0);
  EXPECT_EQ(spot.note, std::nullopt);
  EXPECT_EQ(spot.species, (std::vector<std::string>{"Cá thu", "Mực"}));
  EXPECT_EQ(spot.depth_m, 35.5);
  EXPECT_EQ(spot.rating, 4);
  EXPECT_EQ(spot.source, "ai");
  EXPECT_EQ(spot.created_at, "2026-03-01T00:00:01.000Z");
  // Both times come from one clock reading; a second reading would put them a second apart.
  EXPECT_EQ(spot.updated_at, spot.created_at);
  // The list is stored as JSON text, with the accented letters written as they are.
  EXPECT_EQ(query("SELECT species FROM fishing_spots"), R"(["Cá thu","Mực"])");
}

TEST_F(SpotBook, CreateChecksInTheGivenOrderAndWritesNothingOnFailure) {
  // Several inputs break more than one rule, and the error shows which is checked first: name,
  // then presence of both coordinates, their range, depth, rating. The fourth has a bad longitude
  // and a bad depth, and the longitude is reported.
  const struct {
    SpotInput input;
    const char* error;
  } cases[] = {
      {{.rating = 9}, "Ngư trường cần có tên"},
      {{.name = "A", .lat = 10}, "Thiếu tọa độ ngư trường (lat, lon)"},
      {{.name = "A", .lon = 107}, "Thiếu tọa độ ngư trường (lat, lon)"},
      {{.name = "A", .lat = 10, .lon = 190, .depth_m = -1}, "Tọa độ không hợp lệ: 10, 190"},
      {{.name = "A", .lat = 10, .lon = 107, .depth_m = -1, .rating = 0}, "Độ sâu không hợp lệ: -1"},
      {{.name = "A", .lat = 10, .lon = 107, .rating = 0}, "Đánh giá phải từ 1 đến 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(create_spot(store_, c.input, clock()).error(), c.error);
  EXPECT_EQ(query("SELECT COUNT(*) FROM fishing_spots"), "0");
}

TEST_F(SpotBook, TheBookHoldsAtMost2000Spots) {
  {
    // Seeds 1999 rows, one below the limit. The block gives the lock back before create needs it.
    auto db = lock_spot_store(store_);
    ASSERT_TRUE((*db)
                    ->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                           "INSERT INTO fishing_spots (name, lat, lon, created_at, updated_at) "
                           "SELECT 'seed', 10, 107, 't', 't' FROM n")
                    .ok());
  }
  const SpotInput input{.name = "last", .lat = 1, .lon = 2};
  EXPECT_EQ(create(input).id, 2000);
  EXPECT_EQ(create_spot(store_, input, clock()).error(), "Đã đủ 2000 ngư trường, hãy xóa bớt trước khi lưu thêm");
  EXPECT_EQ(query("SELECT COUNT(*) FROM fishing_spots"), "2000");
  // The limit is on rows present, not on ids handed out: one delete brings the count to 1999 and
  // makes room for one more.
  ASSERT_TRUE(*delete_spot(store_, 1));
  EXPECT_EQ(create(input).id, 2001);  // ids are never reused
}

TEST_F(SpotBook, UpdateMergesTheGivenFieldsOnly) {
  const FishingSpot stored = create({.name = "A",
                                     .lat = 10,
                                     .lon = 179.5,
                                     .note = "n",
                                     .species = std::vector<std::string>{"x"},
                                     .depth_m = 20,
                                     .rating = 3,
                                     .source = "own_vessel"});

  // An update with no fields still succeeds and moves updated_at. The create took second 1, so
  // this one gets second 2.
  auto same = update_spot(store_, stored.id, {}, clock());
  ASSERT_TRUE(same.ok()) << same.error();
  EXPECT_EQ(same->name, "A");
  EXPECT_EQ(same->note, "n");
  EXPECT_EQ(same->rating, 3);
  EXPECT_EQ(same->created_at, stored.created_at);
  EXPECT_EQ(same->updated_at, "2026-03-01T00:00:02.000Z");

  // A lone latitude is checked with the stored longitude.
  EXPECT_EQ(update_spot(store_, stored.id, {.lat = 10.5, .lon = 181}, clock()).error(),
            "Tọa độ không hợp lệ: 10.5, 181");
  EXPECT_EQ(update_spot(store_, stored.id, {.name = "B", .lat = 95}, clock()).error(),
            "Tọa độ không hợp lệ: 95, 179.5");
  EXPECT_EQ(update_spot(store_, stored.id, {.depth_m = 12000.5}, clock()).error(), "Độ sâu không hợp lệ: 12000.5");
  // The refused updates wrote nothing: the name "B" that came with the bad latitude was dropped
  // too, and the time is still second 2.
  EXPECT_EQ(query("SELECT name || updated_at FROM fishing_spots"), "A2026-03-01T00:00:02.000Z");

  // Given but empty differs from not given: the blank note and the empty species list replace what
  // was stored, while longitude and depth are absent here and stay.
  auto changed = update_spot(store_, stored.id,
                             {.name = " B ",
                              .lat = -8.25,
                              .note = " \n",
                              .species = std::vector<std::string>{},
                              .rating = 5,
                              .source = "manual"},
                             clock());
  ASSERT_TRUE(changed.ok()) << changed.error();
  auto listed = list_spots(store_);
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 1u);
  const FishingSpot& read = listed->front();
  EXPECT_EQ(read.name, "B");
  EXPECT_EQ(read.lat, -8.25);
  EXPECT_EQ(read.lon, 179.5);
  EXPECT_EQ(read.note, std::nullopt);
  EXPECT_TRUE(read.species.empty());
  EXPECT_EQ(read.depth_m, 20);
  EXPECT_EQ(read.rating, 5);
  // The source is set at creation; the "manual" in the update is ignored without an error.
  EXPECT_EQ(read.source, "own_vessel");
  // Compared with the returned spot and not with a fixed time, so the test does not depend on
  // whether refused updates read the clock.
  EXPECT_EQ(read.updated_at, changed->updated_at);

  EXPECT_EQ(update_spot(store_, 99, {.name = "x"}, clock()).error(), "Không có ngư trường #99");
  EXPECT_EQ(update_spot(store_, -4, {}, clock()).error(), "Không có ngư trường #-4");
}

TEST_F(SpotBook, UpdateClearsOnlyWhatItIsAskedToClear) {
  const FishingSpot stored = create({.name = "A", .lat = 10, .lon = 107, .note = "n", .depth_m = 20, .rating = 3});

  auto kept = update_spot(store_, stored.id, {.name = "B"}, clock());
  ASSERT_TRUE(kept.ok()) << kept.error();
  EXPECT_EQ(kept->note, "n");
  EXPECT_EQ(kept->depth_m, 20);
  EXPECT_EQ(kept->rating, 3);

  // A value beside its clear wins; a refused value clears nothing.
  EXPECT_EQ(update_spot(store_, stored.id, {.rating = 0, .clear_note = true}, clock()).error(),
            "Đánh giá phải từ 1 đến 5");
  // Depth comes with both a value and a clear and ends as 30; note and rating come with a clear
  // alone and end as missing.
  auto cleared = update_spot(store_, stored.id,
                             {.depth_m = 30, .clear_note = true, .clear_depth_m = true, .clear_rating = true}, clock());
  ASSERT_TRUE(cleared.ok()) << cleared.error();
  EXPECT_EQ(cleared->note, std::nullopt);
  EXPECT_EQ(cleared->depth_m, 30);
  EXPECT_EQ(cleared->rating, std::nullopt);
  // quote() turns NULL into the word NULL. Without it one NULL would make the whole joined text
  // NULL. The name is still "B" from the first update.
  EXPECT_EQ(query("SELECT quote(note) || ' ' || depth_m || ' ' || quote(rating) || ' ' || name FROM fishing_spots"),
            "NULL 30.0 NULL B");
}

TEST_F(SpotBook, DeleteAnswersWhetherASpotWent) {
  const FishingSpot spot = create({.name = "A", .lat = 1, .lon = 2});
  // An id that is not there gives a successful result holding false, not an error, so deleting the
  // same spot twice is harmless.
  EXPECT_EQ(*delete_spot(store_, spot.id + 1), false);
  EXPECT_EQ(*delete_spot(store_, spot.id), true);
  EXPECT_EQ(*delete_spot(store_, spot.id), false);
}

}  // namespace
}  // namespace pelora
