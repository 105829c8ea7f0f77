/*
 * Drives the fishing spot commands and the own vessel position command against the stores that
 * app_setup opens in a temporary folder. Rows are either planted with raw SQL, which gets past the
 * checks of the create command, or made through the commands themselves. Answers are read in two
 * ways: list() calls the handler directly and sees its Answer, while invoke() goes through the
 * router and sees the text a page would get. Store locks are held only for a short scope, since
 * the commands need the same stores.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/assistant/assistant_state.h"
#include "app/assistant/spot_commands.h"
#include "app/lib/router.h"
#include "app/lib/setup.h"
#include "core/spots/spot_book.h"
#include "core/store/ais_store.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

// GoogleTest builds a new fixture for each test, so neither rows nor a poisoned lock carry over
// from one test to the next.
class SpotsList : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupOptions options;
    options.user_data_dir = folder_.path();
    ASSERT_TRUE(app_setup(state_, options).ok());
  }

  // Holds the store lock until it returns, so the command under test can take it afterwards. A
  // failed ASSERT in here leaves only this helper, not the test that called it.
  void exec(const std::string& sql) {
    auto db = lock_spot_store(state_.assistant->spots);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE((*db)->exec(sql).ok()) << sql;
  }

  // Goes past the router, so an error text arrives still encoded as JSON, with its quotes, unlike
  // the text from invoke().
  Answer list() {
    const Json args = Json::object();
    return spots_list(state_, CommandArgs("spots_list", args));
  }

  // The answer through the router, as the page gets it: the JSON text, or "error: "
  // and the rejection's text.
  std::string invoke(const char* command, const std::string& args) {
    // A rejection is a JSON string and is parsed to shed its quotes and escapes. A result stays
    // raw text, which lets a test compare member order and number format, such as 2.0 for 2.
    struct Capture : Responder {
      void resolve(std::string json_text) override { answer = json_text; }
      void reject(std::string json_text) override { answer = "error: " + Json::parse(json_text).get<std::string>(); }
      std::string answer = "<no answer>";
    };
    // The answer is read as soon as invoke_handler returns, so this suits commands that reply
    // before then; a later reply would leave "<no answer>".
    auto capture = std::make_shared<Capture>();
    EXPECT_TRUE(invoke_handler(state_, CommandRequest{command, Json::parse(args), Reply(capture)}));
    return capture->answer;
  }

  // Members are destroyed in reverse order, so the state goes before the folder that holds its
  // data.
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

// Rows 2 and 3 share the March update time, so the higher id leads, and row 1 from January comes
// last. Row 3 also shows how odd stored values read: species that are not JSON become an empty
// list and a rating of 300 becomes null, without failing the list.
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
  // SQLite keeps a text it cannot convert to a number as text, so the insert succeeds and the
  // fault shows only when the row is read. That one row fails the whole list.
  exec(std::string(kInsert) + "(1, 'Bad', 'north', 106, NULL, '[]', NULL, NULL, 'manual', 't', 't')");
  auto read = list_spots(state_.assistant->spots);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "Invalid column type Text at index: 2, name: lat");
  EXPECT_EQ(list().json, R"("Invalid column type Text at index: 2, name: lat")");

  try {
    // The exception unwinds past the held lock, which poisons it. The bad row is still there, yet
    // the next answer names the lock, so the lock is checked before any row is read.
    auto db = lock_spot_store(state_.assistant->spots);
    throw std::runtime_error("a holder died");
  } catch (const std::runtime_error&) {
  }
  const Answer answer = list();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json, R"("Fishing spot database lock poisoned")");
}

TEST_F(SpotsList, CreateUpdateAndDeleteThroughTheRouter) {
  const Json created = Json::parse(invoke("spots_create", R"({"input":{"name":"A","lat":10,"lon":107}})"));
  EXPECT_EQ(created.at("id"), 1);
  EXPECT_EQ(created.at("source"), "manual");
  EXPECT_EQ(created.at("species"), Json::array());
  for (const char* absent : {"note", "depthM", "rating"}) EXPECT_TRUE(created.at(absent).is_null()) << absent;
  EXPECT_EQ(created.at("createdAt"), created.at("updatedAt"));
  // Typed record: members in declaration order.
  const std::string again = invoke("spots_create", R"({"input":{"name":"B","lat":1.5,"lon":2,"rating":null}})");
  // Only the start is compared, because the rest of the record holds the time of creation.
  EXPECT_TRUE(again.starts_with(R"({"id":2,"name":"B","lat":1.5,"lon":2.0,"note":null,"species":[],)")) << again;

  // An empty input is a valid update that keeps the fields. The update time is compared with "not
  // earlier", since both calls can get the same timestamp.
  const Json kept = Json::parse(invoke("spots_update", R"({"id":1,"input":{}})"));
  EXPECT_EQ(kept.at("name"), "A");
  EXPECT_EQ(kept.at("createdAt"), created.at("createdAt"));
  EXPECT_GE(kept.at("updatedAt").get<std::string>(), created.at("updatedAt").get<std::string>());
  const Json moved = Json::parse(invoke("spots_update", R"({"id":1,"input":{"lat":-8.25,"species":["Mực"]}})"));
  EXPECT_EQ(moved.at("lat"), -8.25);
  EXPECT_EQ(moved.at("species"), Json::array({"Mực"}));

  // The form's emptied fields come as null and clear; members left out keep theirs.
  const Json rated =
      Json::parse(invoke("spots_update", R"({"id":1,"input":{"note":"gò đá","depthM":42.5,"rating":4}})"));
  EXPECT_EQ(rated.at("rating"), 4);
  const Json unrated = Json::parse(invoke("spots_update", R"({"id":1,"input":{"rating":null}})"));
  EXPECT_EQ(unrated.at("note"), "gò đá");
  EXPECT_EQ(unrated.at("depthM"), 42.5);
  EXPECT_TRUE(unrated.at("rating").is_null());
  invoke("spots_update", R"({"id":1,"input":{"note":null,"depthM":null}})");
  // Read back through the list to show that the nulls were stored, not just echoed by the update.
  // If spot 1 were not listed, this would stay null and the is_object check would stop the test.
  Json emptied;
  for (const Json& spot : Json::parse(invoke("spots_list", "{}"))) {
    if (spot.at("id") == 1) emptied = spot;
  }
  ASSERT_TRUE(emptied.is_object());
  EXPECT_TRUE(emptied.at("note").is_null());
  EXPECT_TRUE(emptied.at("depthM").is_null());
  EXPECT_TRUE(emptied.at("rating").is_null());
  EXPECT_EQ(emptied.at("species"), Json::array({"Mực"}));

  // Deleting tells whether a spot was there: the second call finds none and answers false, not an
  // error.
  EXPECT_EQ(invoke("spots_delete", R"({"id":2})"), "true");
  EXPECT_EQ(invoke("spots_delete", R"({"id":2})"), "false");
  EXPECT_EQ(Json::parse(invoke("spots_list", "{}")).size(), 1u);
}

TEST_F(SpotsList, StoreTextsAndArgumentErrorsAreTheAnswer) {
  // Two layers of errors: a value that does not fit its type is refused with the command and
  // argument named, and a value that fits may still break a rule of the spot book. So 300 fails as
  // a u8, while 6 fits and fails the 1 to 5 range. The last id is 2^64 - 1, above the i64 maximum
  // of 2^63 - 1.
  const struct {
    const char* command;
    const char* args;
    const char* answer;
  } cases[] = {
      {"spots_create", R"({"input":{"name":"A","lat":10,"lon":107,"rating":6}})", "error: Đánh giá phải từ 1 đến 5"},
      {"spots_create", R"({"input":{"name":"A","lat":10,"lon":107,"rating":300}})",
       "error: invalid args `input` for command `spots_create`: invalid value: integer `300`, expected u8"},
      {"spots_create", R"({"input":{"lat":10,"lon":107}})", "error: Ngư trường cần có tên"},
      {"spots_create", R"({"input":{"name":"A","lat":10}})", "error: Thiếu tọa độ ngư trường (lat, lon)"},
      {"spots_create", "{}",
       "error: invalid args `input` for command `spots_create`: command spots_create missing required key input"},
      {"spots_update", R"({"id":7,"input":{}})", "error: Không có ngư trường #7"},
      {"spots_update", R"({"id":"7","input":{}})",
       "error: invalid args `id` for command `spots_update`: invalid type: string \"7\", expected i64"},
      {"spots_update", R"({"id":1.5,"input":{}})",
       "error: invalid args `id` for command `spots_update`: invalid type: floating point `1.5`, expected i64"},
      {"spots_update", R"({"id":1})",
       "error: invalid args `input` for command `spots_update`: command spots_update missing required key input"},
      {"spots_delete", R"({"id":18446744073709551615})",
       "error: invalid args `id` for command `spots_delete`: invalid value: integer `18446744073709551615`, expected "
       "i64"},
  };
  for (const auto& c : cases) EXPECT_EQ(invoke(c.command, c.args), c.answer) << c.command << " " << c.args;
  // None of the refused creates left a row behind.
  EXPECT_EQ(invoke("spots_list", "{}"), "[]");
}

TEST_F(SpotsList, OwnVesselPositionIsTheLatestOwnFixOrNull) {
  EXPECT_EQ(invoke("own_vessel_position", "{}"), "null");
  {
    // The inner block releases the lock before the command reads the same store. The other vessel
    // has the newer position, so the answer shows that is_own decides before age does.
    auto db = lock_ais_store(state_.assistant->ais);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE((*db)
                    ->exec("INSERT INTO ais_targets (mmsi, name, lat, lon, cog, sog, ship_class, is_own, last_seen_at,"
                           " position_at, updated_at) VALUES "
                           "(574000001, 'SV 1', 10.5, 107.25, 90, 5.5, 'class_a', 1, '2020-01-01T00:00:00.000Z',"
                           " '2020-01-01T00:00:00.000Z', '2020-01-01T00:00:00.000Z'),"
                           "(574000002, 'Other', 11, 108, NULL, NULL, 'class_b', 0, '2026-01-01T00:00:00.000Z',"
                           " '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')")
                    .ok());
  }
  // Six years old, and still the answer: the page shows the age itself.
  EXPECT_EQ(invoke("own_vessel_position", "{}"),
            R"({"mmsi":574000001,"name":"SV 1","isOwn":true,"shipClass":"class_a","lat":10.5,"lon":107.25,)"
            R"("cog":90.0,"sog":5.5,"heading":null,"navStatus":null,"positionAt":"2020-01-01T00:00:00.000Z"})");

  for (const char* name : {"spots_create", "spots_update", "spots_delete", "own_vessel_position"}) {
    const CommandRow* row = find_command(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->mode, CommandMode::sync) << name;
  }
}

}  // namespace
}  // namespace pelora
