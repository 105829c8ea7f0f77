/*
 * Runs the save, update, delete and list tools for fishing spots against a spot book and an AIS
 * store, and checks answers, error texts, book size and announced events together. Arguments go in
 * as the JSON a model would send; an output object and a summary in the interface language come
 * back. The calls within a test share one book, one event sink and one turn state, so earlier
 * calls decide what later ones find and how many changes the turn still allows. Spots that merely
 * set the scene go straight into the book, past the tools.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/assistant/spot_tools.h"
#include "app/tests/tool_stores.h"
#include "core/geo/sea_geometry.h"
#include "core/spots/spot_book.h"
#include "core/store/own_mmsi.h"

namespace pelora {
namespace {

using namespace std::chrono_literals;

// Compared as exact text, so key order and the request id matter as well as the kind.
constexpr const char* kSpotsChanged = R"({"kind":"spots_changed","request_id":"req-1"})";

// Adds shortcuts for preparing the stores; the stores themselves, the sink, the turn state and
// context() come from the base fixture.
class SpotTools : public testing::ToolStoresTest {
 protected:
  // Names the own vessel first, then files a position for that MMSI. The report is five hours old,
  // and the tests below still expect it to count as the own position.
  void own_at(double lat, double lon) {
    ASSERT_TRUE(store_own_mmsi(assistant_->ais, 574000001));
    report(574000001, system_now() - 5h, lat, lon);
  }
  // Calls create_spot directly, so it announces no event and uses none of the turn's caps. If the
  // book refuses, the test is marked failed and an empty spot comes back, letting the test run on.
  FishingSpot stored(const char* name, double lat, double lon, std::vector<std::string> species = {},
                     std::optional<std::string> note = std::nullopt) {
    SpotInput input;
    input.name = name;
    input.lat = lat;
    input.lon = lon;
    input.species = std::move(species);
    input.note = std::move(note);
    auto spot = create_spot(assistant_->spots, input);
    EXPECT_TRUE(spot) << spot.error();
    return spot ? *spot : FishingSpot{};
  }
  // A failed listing counts as 0, the same as an empty book.
  std::size_t book_size() {
    auto spots = list_spots(assistant_->spots);
    return spots ? spots->size() : 0;
  }
};

// Half a position, or one with a text in it, is refused even when an own vessel is known; the own
// position steps in when both coordinates are absent or use_own_position is true.
TEST_F(SpotTools, SavePositionSourceAndRating) {
  const struct {
    Json arguments;
    bool with_own;
    const char* failure;  // empty: saved
    const char* source;
    std::optional<int> rating;
  } cases[] = {
      {{{"name", "Bãi A"}},
       false,
       "No own-vessel AIS position yet. Set the own-vessel MMSI or start AIS input "
       "(UDP/NMEA) in AIS history.",
       "",
       {}},
      {{{"name", "Bãi A"}}, true, "", "own_vessel", {}},
      {{{"name", "Bãi A"}, {"lat", 9.5}}, true, "both lat and lon are required", "", {}},
      {{{"name", "Bãi A"}, {"lat", 9.5}, {"lon", "106"}}, true, "both lat and lon are required", "", {}},
      {{{"name", "Bãi A"}, {"lat", 9.5}, {"lon", 106.0}, {"use_own_position", false}}, false, "", "ai", {}},
      {{{"name", "Bãi A"}, {"lat", 9.5}, {"lon", 106.0}, {"use_own_position", true}}, true, "", "own_vessel", {}},
      {{{"name", "Bãi A"}, {"lat", 9.5}, {"lon", 106.0}, {"rating", 6}}, false, "Đánh giá phải từ 1 đến 5", "", {}},
      {{{"name", "Bãi A"}, {"lat", 9.5}, {"lon", 106.0}, {"rating", -1}}, false, "rating must be 1-5", "", {}},
      {{{"name", "Bãi A"}, {"lat", 9.5}, {"lon", 106.0}, {"rating", 300}}, false, "rating must be 1-5", "", {}},
      {{{"name", "Bãi A"}, {"lat", 9.5}, {"lon", 106.0}, {"rating", 4.5}}, false, "", "ai", {}},
      {{{"name", "Bãi A"}, {"lat", 9.5}, {"lon", 106.0}, {"rating", 4}}, false, "", "ai", 4},
      {{{"name", "  "}, {"lat", 9.5}, {"lon", 106.0}}, false, "Ngư trường cần có tên", "", {}},
      {{{"name", "Bãi A"}, {"lat", 91}, {"lon", 106.0}}, false, "Tọa độ không hợp lệ: 91, 106", "", {}},
  };
  // The cases without an own vessel first; then one arrives.
  for (const bool with_own : {false, true}) {
    // Has to wait for the second pass: the position stays in the store from here on, and the first
    // case relies on there being none.
    if (with_own) own_at(10.5, 107.25);
    for (const auto& c : cases) {
      if (c.with_own != with_own) continue;
      // Taken anew for each case, since saved spots and their events pile up over the loop.
      // Several cases save the same name, so the book accepts duplicates.
      const std::size_t book_before = book_size();
      const std::size_t events_before = sink_.payloads().size();
      auto result = save_fishing_spot(context(), c.arguments);
      if (*c.failure != '\0') {
        ASSERT_FALSE(result) << c.arguments;
        EXPECT_EQ(result.error(), c.failure);
        EXPECT_EQ(book_size(), book_before);
        EXPECT_EQ(sink_.payloads().size(), events_before) << "nothing changed, nothing announced";
        continue;
      }
      ASSERT_TRUE(result) << c.arguments << ": " << result.error();
      EXPECT_EQ(result->output["source"], c.source) << c.arguments;
      // Rating 4.5 is saved with a null rating, as if none had been sent, while the whole numbers
      // 6, -1 and 300 are refused.
      EXPECT_EQ(result->output["rating"], c.rating ? Json(*c.rating) : Json(nullptr)) << c.arguments;
      // With use_own_position true the call also sends lat 9.5, yet 10.5 is stored: the vessel's
      // position wins over the sent one.
      EXPECT_EQ(result->output["lat"], std::string(c.source) == "own_vessel" ? 10.5 : 9.5) << c.arguments;
      EXPECT_EQ(book_size(), book_before + 1);
      ASSERT_EQ(sink_.payloads().size(), events_before + 1);
      EXPECT_EQ(sink_.payloads().back(), kSpotsChanged);
    }
  }
}

// Covers the tidying on the way in: the name loses its outer spaces, the number 7 is dropped from
// the species, and the second "cá thu" goes as a repeat of the first, with case ignored and the
// first spelling kept.
TEST_F(SpotTools, SavedSpotAsTheModelAndThePageSeeIt) {
  auto saved = save_fishing_spot(context(UiLanguage::vi), {{"name", " Hòn Tre "},
                                                           {"lat", 10.5},
                                                           {"lon", 107.25},
                                                           {"species", {"Cá thu", 7, "cá thu", "Mực"}},
                                                           {"depth_m", 35.5},
                                                           {"note", "đêm"}});
  ASSERT_TRUE(saved) << saved.error();
  const Json& out = saved->output;
  EXPECT_EQ(out["name"], "Hòn Tre");
  EXPECT_EQ(out["species"], Json({"Cá thu", "Mực"}));
  EXPECT_EQ(out["depth_m"], 35.5);
  EXPECT_EQ(out["note"], "đêm");
  // Degrees and decimal minutes: 10.5 gives 0.5 × 60 = 30.00 minutes, 107.25 gives 0.25 × 60 =
  // 15.00.
  EXPECT_EQ(out["position_dm"], "10°30.00'N 107°15.00'E");
  // A distance needs an origin to measure from, and a save has none; the list tool adds this key
  // when it has one.
  EXPECT_FALSE(out.contains("distance_nm"));
  // The first 15 bytes show that keys are written in ascending order, with depth_m ahead of the
  // rest.
  EXPECT_EQ(to_json_text(out).substr(0, 15), R"({"depth_m":35.5)");
  EXPECT_EQ(saved->summary, "Đã lưu \"Hòn Tre\" tại 10°30.00'N 107°15.00'E");
  const struct {
    UiLanguage language;
    const char* summary;
  } summaries[] = {
      {UiLanguage::en, "Saved \"B\" at 10°30.00'N 107°15.00'E"},
      {UiLanguage::th, "บันทึก \"B\" ที่ 10°30.00'N 107°15.00'E แล้ว"},
      {UiLanguage::zh_cn, "已保存「B」，位置 10°30.00'N 107°15.00'E"},
      {UiLanguage::zh_tw, "已儲存「B」，位置 10°30.00'N 107°15.00'E"},
  };
  for (const auto& s : summaries) {
    // Each pass really saves another spot named B in the same turn. With the save above that makes
    // five, so kSpotSavesPerTurn cannot drop below five without breaking this test.
    EXPECT_EQ(save_fishing_spot(context(s.language), {{"name", "B"}, {"lat", 10.5}, {"lon", 107.25}})->summary,
              s.summary);
  }
}

// Refusals come first and must leave the spot as it was, because the successful update afterwards
// is checked against the values stored here.
TEST_F(SpotTools, UpdateChangesOnlyWhatIsSent) {
  const FishingSpot spot = stored("Bãi A", 9.5, 106.0, {"Cá thu"}, "gió mùa");
  // An id must be a whole number that fits a signed 64-bit integer: a text, 1.5 and
  // 9223372036854775808, one past the largest, all count as missing. 99 is well formed but unknown
  // and gets its own message. Sending lat 95 alone is judged together with the stored lon, hence
  // "95, 106" in the error.
  const struct {
    Json arguments;
    const char* failure;
  } refusals[] = {
      {{{"name", "B"}}, "missing fishing ground id"},
      {{{"id", std::to_string(spot.id)}}, "missing fishing ground id"},
      {{{"id", 1.5}}, "missing fishing ground id"},
      {{{"id", Json::parse("9223372036854775808")}}, "missing fishing ground id"},
      {{{"id", 99}}, "Không có ngư trường #99"},
      {{{"id", spot.id}, {"rating", 300}}, "rating must be 1-5"},
      {{{"id", spot.id}, {"lat", 95}}, "Tọa độ không hợp lệ: 95, 106"},
  };
  for (const auto& r : refusals) {
    auto result = update_fishing_spot(context(), r.arguments);
    ASSERT_FALSE(result) << r.arguments;
    EXPECT_EQ(result.error(), r.failure);
  }
  // Holds for the refused updates and for stored() too, which does not go through a tool.
  EXPECT_TRUE(sink_.payloads().empty());

  // Sent but empty means clear: the blank note becomes null, and the species list, left with
  // nothing once the number is dropped, replaces "Cá thu" with an empty array. Fields that are not
  // sent keep their stored values.
  auto updated =
      update_fishing_spot(context(UiLanguage::th), {{"id", spot.id}, {"note", " "}, {"species", {1}}, {"lat", 9.75}});
  ASSERT_TRUE(updated) << updated.error();
  EXPECT_EQ(updated->output["note"], nullptr);
  EXPECT_EQ(updated->output["species"], Json::array());
  EXPECT_EQ(updated->output["lat"], 9.75);
  EXPECT_EQ(updated->output["lon"], 106.0);
  EXPECT_EQ(updated->output["name"], "Bãi A");
  // The source tells how the spot was first made; changing its position through the tool does not
  // turn it into "ai".
  EXPECT_EQ(updated->output["source"], "manual");
  EXPECT_EQ(updated->summary, "อัปเดต \"Bãi A\" แล้ว");
  EXPECT_EQ(sink_.payloads(), std::vector<std::string>{kSpotsChanged});
  // An id with nothing to change still succeeds and is summarised like a real update.
  EXPECT_EQ(update_fishing_spot(context(UiLanguage::vi), {{"id", spot.id}})->summary, "Đã cập nhật \"Bãi A\"");
  EXPECT_EQ(update_fishing_spot(context(UiLanguage::zh_cn), {{"id", spot.id}})->summary, "已更新「Bãi A」");
}

// Uses five spots so that two are left after the three permitted deletions, one of them to be
// refused now and deleted in the next turn.
TEST_F(SpotTools, DeleteAnswersTheNameAndStopsAfterThreeInOneTurn) {
  std::vector<FishingSpot> spots;
  for (const char* name : {"A", "B", "C", "D", "E"}) spots.push_back(stored(name, 9.5, 106.0));

  auto unknown = delete_fishing_spot(context(), {{"id", 4242}});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "no fishing ground #4242");
  auto deleted = delete_fishing_spot(context(UiLanguage::zh_tw), {{"id", spots[0].id}});
  ASSERT_TRUE(deleted) << deleted.error();
  // The name is in the answer because the spot can no longer be looked up by its id.
  EXPECT_EQ(deleted->output, Json({{"deleted", spots[0].id}, {"name", "A"}}));
  EXPECT_EQ(deleted->summary, "已刪除「A」");
  EXPECT_EQ(delete_fishing_spot(context(UiLanguage::vi), {{"id", spots[1].id}})->summary, "Đã xóa \"B\"");
  // Two events for two deletions; the unknown id before them announced nothing.
  EXPECT_EQ(sink_.payloads(), (std::vector<std::string>{kSpotsChanged, kSpotsChanged}));

  // The unknown id deleted nothing, so it used none of the three: C goes as the third,
  // the fourth deletion of the turn is refused and its spot stays.
  EXPECT_TRUE(delete_fishing_spot(context(), {{"id", spots[2].id}}));
  auto fourth = delete_fishing_spot(context(), {{"id", spots[3].id}});
  ASSERT_FALSE(fourth);
  EXPECT_EQ(fourth.error(), kAskBeforeMoreDeletions);
  // Five stored less three deleted. The refused fourth changes neither this count nor the number
  // of events.
  EXPECT_EQ(book_size(), 2u);
  EXPECT_EQ(sink_.payloads().size(), 3u);

  // The next turn starts counting afresh.
  turn_ = TurnToolState{};
  // The same id that was refused a moment ago now goes through, so the refusal came from the
  // turn's count and not from the spot.
  EXPECT_TRUE(delete_fishing_spot(context(), {{"id", spots[3].id}}));
  EXPECT_EQ(book_size(), 1u);
}

// Saves, updates and deletions are counted apart: using up one cap leaves the others whole, as the
// three loops in a row show.
TEST_F(SpotTools, EachCapCountsOnlyTheChangesMade) {
  std::vector<FishingSpot> spots;
  // Updates take spots from index 0, deletions from index 10, and index 19 is kept for the calls
  // past the cap. Raising kSpotUpdatesPerTurn above 20 or kSpotDeletionsPerTurn above 9 needs more
  // spots here.
  for (int i = 0; i < 20; ++i) spots.push_back(stored(("S" + std::to_string(i)).c_str(), 9.5, 106.0));
  // Refused calls first: each fails by the book's own rules and uses none of a cap.
  for (int i = 0; i < 12; ++i) {
    EXPECT_FALSE(save_fishing_spot(context(), {{"lat", 9.5}, {"lon", 106.0}}));  // no name
    EXPECT_FALSE(update_fishing_spot(context(), {{"id", 4242}, {"depth_m", 5}}));
    EXPECT_FALSE(delete_fishing_spot(context(), {{"id", 4242}}));
  }
  // A complete, valid save that differs by name alone, so a refusal later on can come from nothing
  // but the cap.
  const auto named = [](const std::string& name) { return Json{{"name", name}, {"lat", 9.5}, {"lon", 106.0}}; };
  for (int i = 0; i < kSpotSavesPerTurn; ++i) {
    EXPECT_TRUE(save_fishing_spot(context(), named("N" + std::to_string(i)))) << i;
  }
  for (int i = 0; i < kSpotUpdatesPerTurn; ++i) {
    EXPECT_TRUE(update_fishing_spot(context(), {{"id", spots[i].id}, {"depth_m", 5}})) << i;
  }
  for (int i = 0; i < kSpotDeletionsPerTurn; ++i)
    EXPECT_TRUE(delete_fishing_spot(context(), {{"id", spots[10 + i].id}}));
  // One event for each change made, and none for the 36 refused calls before them.
  EXPECT_EQ(sink_.payloads().size(),
            static_cast<std::size_t>(kSpotSavesPerTurn + kSpotUpdatesPerTurn + kSpotDeletionsPerTurn));

  // One more of each is refused with the reason the model passes on, and changes nothing.
  auto save = save_fishing_spot(context(), named("One too many"));
  ASSERT_FALSE(save);
  EXPECT_EQ(save.error(), kAskBeforeMoreSaves);
  // Spot 19 still exists and the arguments are good, so without the cap this call and the deletion
  // below would succeed.
  auto update = update_fishing_spot(context(), {{"id", spots[19].id}, {"depth_m", 5}});
  ASSERT_FALSE(update);
  EXPECT_EQ(update.error(), kAskBeforeMoreUpdates);
  auto deletion = delete_fishing_spot(context(), {{"id", spots[19].id}});
  ASSERT_FALSE(deletion);
  EXPECT_EQ(deletion.error(), kAskBeforeMoreDeletions);
  // Updates leave the size alone: 20 stored, plus the saves, less the deletions.
  EXPECT_EQ(book_size(), 20u + kSpotSavesPerTurn - kSpotDeletionsPerTurn);
  EXPECT_EQ(sink_.payloads().size(),
            static_cast<std::size_t>(kSpotSavesPerTurn + kSpotUpdatesPerTurn + kSpotDeletionsPerTurn));
}

// Fills the book past the largest page so that the default, the smallest and the largest limit
// each show in the result.
TEST_F(SpotTools, ListLimitsAndQuery) {
  {
    // The inner block gives up the locked store before stored() and the list tool need it.
    auto db = lock_spot_store(assistant_->spots);
    ASSERT_TRUE(db);
    for (int i = 0; i < 120; ++i) {
      ASSERT_TRUE((*db)->exec("INSERT INTO fishing_spots (name, lat, lon, species, created_at, updated_at) VALUES ('S" +
                              std::to_string(i) +
                              "', 9.5, 106.0, '[]', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')"));
    }
  }
  // The accents tell these three apart for the query: "CÁ" finds this one by its species and "Đá
  // Lẻ" by its note, but not "ca ngu", which is written without them.
  stored("Gành", 9.6, 106.1, {"cá ngừ"});
  stored("Rạn", 9.7, 106.2, {"ca ngu"});
  stored("Đá Lẻ", 9.8, 106.3, {}, "Cá nhiều");

  // A whole-number limit is held between 1 and 100, so 0 gives 1 and 18446744073709551615 gives
  // 100. A negative, fractional or text limit counts as not sent and gives 20. A query is trimmed
  // and ignores case; a blank one filters nothing.
  const struct {
    Json arguments;
    std::size_t total;
    std::size_t listed;
  } cases[] = {
      {Json::object(), 123, 20},
      {{{"limit", 0}}, 123, 1},
      {{{"limit", 500}}, 123, 100},
      {Json::parse(R"({"limit": 18446744073709551615})"), 123, 100},
      {{{"limit", -3}}, 123, 20},
      {{{"limit", 2.5}}, 123, 20},
      {{{"limit", "5"}}, 123, 20},
      {{{"query", "  CÁ "}}, 2, 2},
      {{{"query", "ca ngu"}}, 1, 1},
      {{{"query", "   "}}, 123, 20},
      {{{"query", "gành"}, {"limit", 0}}, 1, 1},
  };
  for (const auto& c : cases) {
    auto result = list_fishing_spots(context(), c.arguments);
    ASSERT_TRUE(result) << result.error();
    // The total counts the matches before the limit cuts the list: limit 500 lists 100 spots but
    // still reports 123.
    EXPECT_EQ(result->output["total"], c.total) << c.arguments;
    EXPECT_EQ(result->output["spots"].size(), c.listed) << c.arguments;
  }
  const Json found = list_fishing_spots(context(), {{"query", "CÁ"}})->output["spots"];
  EXPECT_EQ(found[0]["name"], "Đá Lẻ");  // in store order, the newest first
  EXPECT_EQ(found[1]["name"], "Gành");
  // The summary, too, speaks of the total and not of the 20 spots listed.
  EXPECT_EQ(list_fishing_spots(context(UiLanguage::zh_tw), Json::object())->summary, "123 個漁場");
  EXPECT_EQ(list_fishing_spots(context(UiLanguage::vi), Json::object())->summary, "123 ngư trường");
  EXPECT_EQ(list_fishing_spots(context(UiLanguage::th), Json::object())->summary, "แหล่งประมง 123 แห่ง");
}

// Moves through the three origins in turn: none, the own vessel, then a point given in the
// arguments, which takes precedence over the vessel.
TEST_F(SpotTools, ListOriginDistanceAndBearing) {
  // Newest first in the store: C, B, A. B and C lie at the same spot.
  stored("A", 10.2, 107.0);
  stored("B", 10.1, 107.0);
  stored("C", 10.1, 107.0);

  // Must run before own_at(), as a known vessel would supply an origin. Without one the spots stay
  // in store order and carry no distance.
  auto plain = list_fishing_spots(context(), Json::object());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->output["origin"], nullptr);
  EXPECT_EQ(plain->output["spots"][0]["name"], "C");
  EXPECT_FALSE(plain->output["spots"][0].contains("distance_nm"));
  EXPECT_EQ(plain->summary, "3 fishing grounds");

  own_at(10.3, 107.0);
  // Lat without lon makes no origin, so the own vessel is used. Saving refuses the same half
  // position; listing passes over it.
  const Json from_own = list_fishing_spots(context(), {{"lat", 10.0}})->output;
  EXPECT_EQ(from_own["origin"], Json({{"lat", 10.3}, {"lon", 107.0}}));
  EXPECT_EQ(from_own["spots"][0]["name"], "A");
  // B and C are equally far away, and the tie keeps the store's order, newest first.
  EXPECT_EQ(from_own["spots"][1]["name"], "C");
  EXPECT_EQ(from_own["spots"][2]["name"], "B");
  // 0.1 degree of latitude is 6 minutes of arc, which is 6.0 nautical miles, from 10.3 due south
  // to 10.2.
  EXPECT_EQ(from_own["spots"][0]["distance_nm"], 6.0);
  EXPECT_EQ(from_own["spots"][0]["bearing_name"], "S");

  // From a point south-west of a spot, at a bearing of about 44.6 degrees.
  const Json given = list_fishing_spots(context(UiLanguage::en), {{"lat", 10.0}, {"lon", 106.9}, {"limit", 1}})->output;
  // Worked out apart from the tool to prove that the case tests rounding: 44.6 must become 45,
  // where cutting off the fraction would give 44.
  const double bearing = initial_bearing_deg(10.0, 106.9, 10.1, 107.0);
  ASSERT_NEAR(bearing, 44.6, 0.1);
  EXPECT_EQ(given["spots"][0]["bearing_deg"], 45);
  EXPECT_EQ(given["spots"][0]["bearing_name"], "NE");
  // B and C tie for nearest, so the newer one takes the single place.
  EXPECT_EQ(given["spots"][0]["name"], "C");
}

}  // namespace
}  // namespace pelora
