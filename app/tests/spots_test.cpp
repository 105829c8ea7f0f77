/*
 * Checks the fishing spot list by calling its handler directly on a state set up in a temporary
 * folder. Each test plants rows with raw SQL through exec(), which releases the store lock on
 * return, then compares the exact JSON text of the answer. This covers the empty list, the order
 * and format of the rows, and two failures that come back as JSON strings.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/assistant/assistant_state.h"
#include "app/assistant/spot_list_command.h"
#include "app/lib/setup.h"
#include "core/spots/spot_list.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

class SpotsList : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupOptions options;
    options.user_data_dir = folder_.path();
    ASSERT_TRUE(app_setup(state_, options).ok());
  }

  void exec(const std::string& sql) {
    auto db = lock_spot_store(state_.assistant->spots);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE((*db)->exec(sql).ok()) << sql;
  }

  Answer list() {
    const Json args = Json::object();
    return spots_list(state_, CommandArgs("spots_list", args));
  }

  testing::TempFolder folder_;
  AppState state_;
};

constexpr const char* kInsert =
    "INSERT INTO fishing_spots (id, name, lat, lon, note, species, depth_m, rating, source, created_at, updated_at) "
    "VALUES ";

TEST_F(SpotsList, EmptyBookIsAnEmptyArray) {
  const Answer answer = list();
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.json, "[]");
}

// Sorted by update time, newest first, with ties going to the higher id: 3 and 2 were both updated
// in March, 1 in January. Whole numbers in coordinates and depth come out with a decimal, so 2
// reads as 2.0 and 20 as 20.0.
TEST_F(SpotsList, NewestChangeFirstThenHigherId) {
  exec(std::string(kInsert) +
       "(1, 'Old', 10, 106.5, NULL, '[]', NULL, NULL, 'manual', '2025-01-01T00:00:00.000Z', "
       "'2025-01-01T00:00:00.000Z'),"
       "(2, 'Hòn Tre', 12.25, 109.3, 'đá ngầm', '[\"ca_thu\",\"muc\"]', 35.5, 4, 'ai', '2025-01-01T00:00:00.000Z', "
       "'2025-03-01T00:00:00.000Z'),"
       "(3, 'Tie', 1.5, 2, NULL, 'not json', 20, 300, 'own_vessel', '2025-01-01T00:00:00.000Z', "
       "'2025-03-01T00:00:00.000Z')");
  const Answer answer = list();
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer.json,
            R"([{"id":3,"name":"Tie","lat":1.5,"lon":2.0,"note":null,"species":[],"depthM":20.0,"rating":null,)"
            R"("source":"own_vessel","createdAt":"2025-01-01T00:00:00.000Z","updatedAt":"2025-03-01T00:00:00.000Z"},)"
            R"({"id":2,"name":"Hòn Tre","lat":12.25,"lon":109.3,"note":"đá ngầm","species":["ca_thu","muc"],)"
            R"("depthM":35.5,"rating":4,"source":"ai","createdAt":"2025-01-01T00:00:00.000Z",)"
            R"("updatedAt":"2025-03-01T00:00:00.000Z"},)"
            R"({"id":1,"name":"Old","lat":10.0,"lon":106.5,"note":null,"species":[],"depthM":null,"rating":null,)"
            R"("source":"manual","createdAt":"2025-01-01T00:00:00.000Z","updatedAt":"2025-01-01T00:00:00.000Z"}])");
}

TEST_F(SpotsList, StoreFailuresAreTheAnswer) {
  exec(std::string(kInsert) + "(1, 'Bad', 'north', 106, NULL, '[]', NULL, NULL, 'manual', 't', 't')");
  // list_spots gives the plain error text; the command gives the same text as a JSON string, hence
  // the extra quotes below.
  auto read = list_spots(state_.assistant->spots);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "Invalid column type Text at index: 2, name: lat");
  EXPECT_EQ(list().json, R"("Invalid column type Text at index: 2, name: lat")");

  try {
    // The lock must still be held when the exception is thrown: leaving the scope that way is what
    // poisons it for later callers.
    auto db = lock_spot_store(state_.assistant->spots);
    throw std::runtime_error("a holder died");
  } catch (const std::runtime_error&) {
  }
  const Answer answer = list();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json, R"("Fishing spot database lock poisoned")");
}

}  // namespace
}  // namespace pelora
