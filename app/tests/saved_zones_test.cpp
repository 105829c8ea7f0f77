#include <gtest/gtest.h>

#include <string>

#include "app/account/auth_state.h"
#include "app/account/saved_zones.h"
#include "app/lib/command_table.h"
#include "app/tests/auth_fakes.h"
#include "app/tests/router_call.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

using testing::call_command;

// Builds a valid coordinate list of a chosen length; the shape is of no concern. Longitude cycles
// through three values and latitude through two, so points repeat after six: i = 0 gives (104.5,
// 8.5), i = 1 gives (104.501, 8.501), i = 6 is the first again.
Json square(std::size_t points) {
  Json coordinates = Json::array();
  for (std::size_t i = 0; i < points; ++i) {
    coordinates.push_back({{"lng", 104.5 + 0.001 * static_cast<double>(i % 3)}, {"lat", 8.5 + 0.001 * (i % 2)}});
  }
  return coordinates;
}

// Each row pairs an input zone with either the exact body or the refusal text. Wrongly typed
// optional fields are dropped, or become an empty name, while missing or non-array coordinates
// refuse the whole zone.
TEST(ZoneRequestBody, WhatIsSent) {
  const Json three = square(3);
  const std::string long_name(200, 'n');
  // Sized so the serialised metadata lands exactly on the limit: the wrapper {"note":""} takes 11
  // bytes, so 16,373 letters make 16,384. The last row adds one more letter and is refused.
  std::string big_note(16'384 - std::string(R"({"note":""})").size(), 'x');
  // The key order check after the loop picks its row by index 9, the one with autoSummary false,
  // so a row inserted above that one shifts the index.
  const struct {
    Json zone;
    Json body;  // null: refused with `refusal`
    const char* refusal;
  } cases[] = {
      {{{"name", "  Hòn Khoai  "}, {"coordinates", three}}, {{"coordinates", three}, {"name", "Hòn Khoai"}}, ""},
      {{{"name", 42}, {"coordinates", Json::array()}}, {{"coordinates", Json::array()}, {"name", ""}}, ""},
      {{{"name", long_name}, {"coordinates", three}}, {{"coordinates", three}, {"name", std::string(128, 'n')}}, ""},
      {{{"coordinates", square(1000)}}, {{"coordinates", square(1000)}, {"name", ""}}, ""},
      {{{"coordinates", square(1001)}}, nullptr, "a zone has at most 1000 points"},
      {{{"name", "x"}}, nullptr, "coordinates are required"},
      {{{"coordinates", "[]"}}, nullptr, "coordinates are required"},
      {Json::array(), nullptr, "coordinates are required"},
      {{{"coordinates", three}, {"metadata", Json::array({1})}, {"autoSummary", "true"}},
       {{"coordinates", three}, {"name", ""}},
       ""},
      {{{"coordinates", three}, {"metadata", {{"note", big_note}}}, {"autoSummary", false}},
       {{"autoSummary", false}, {"coordinates", three}, {"metadata", {{"note", big_note}}}, {"name", ""}},
       ""},
      {{{"coordinates", three}, {"metadata", {{"note", big_note + "x"}}}}, nullptr, "zone metadata is too large"},
  };
  for (const auto& c : cases) {
    auto body = zone_request_body(c.zone);
    if (c.body.is_null()) {
      // The dump is cut to 80 characters because the refused zones include one of 1001 points and
      // one with over 16 KB of metadata.
      ASSERT_FALSE(body) << c.zone.dump().substr(0, 80);
      EXPECT_EQ(body.error(), c.refusal);
    } else {
      ASSERT_TRUE(body) << body.error();
      EXPECT_EQ(*body, c.body);
    }
  }
  // Keys go out in ascending order.
  EXPECT_EQ(to_json_text(*zone_request_body(cases[9].zone)).substr(0, 16), R"({"autoSummary":f)");
}

// The three commands through the router against the stand-in's zone service.
class SavedZones : public testing::StandinTest {
 protected:
  // The base set-up runs first, then the auth state is replaced by one whose credentials live in
  // memory. GoogleTest builds a new fixture for each test, so no sign-in carries over from one
  // test to the next.
  void SetUp() override {
    StandinTest::SetUp();
    state_.auth = std::make_shared<AuthState>(std::make_shared<testing::MemoryCredentialEntry>());
  }

  // Signs in through the login command itself, so later commands find the session in `state_.auth`
  // as they would in the running app.
  void sign_in(const char* login = "captain", const char* password = "sea-breeze-42") {
    auto outcome = call_command(state_, "pelora_login", {{"login", login}, {"password", password}});
    ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  }

  AppState state_;
};

TEST_F(SavedZones, CommandsRunAsTasks) {
  for (const char* name : {"pelora_zones_list", "pelora_zone_create", "pelora_zone_archive"}) {
    const CommandRow* row = find_command(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->mode, CommandMode::async) << name;
  }
}

// The steps depend on each other: the list must be empty before the creation, and the id the
// server assigns is used to read, archive and archive again.
TEST_F(SavedZones, CreateListAndArchive) {
  sign_in();
  auto empty = call_command(state_, "pelora_zones_list", Json::object());
  ASSERT_TRUE(empty.ok);
  // Compares the raw answer text, which pins the key order and spacing as well as the values.
  EXPECT_EQ(empty.text, R"({"signedIn":true,"zones":[]})");

  // The last point repeats the first, so the ring is closed as sent; the request body below shows
  // that it goes out with the four points unchanged.
  const Json ring = Json::array({{{"lng", 104.8}, {"lat", 8.4}},
                                 {{"lng", 104.9}, {"lat", 8.4}},
                                 {{"lng", 104.9}, {"lat", 8.5}},
                                 {{"lng", 104.8}, {"lat", 8.4}}});
  auto created = call_command(
      state_, "pelora_zone_create",
      {{"zone",
        {{"name", " Hòn Khoai "}, {"coordinates", ring}, {"metadata", {{"note", "mực"}}}, {"autoSummary", true}}}});
  ASSERT_TRUE(created.ok) << created.value.dump();
  const std::string id = created.value["id"];
  EXPECT_EQ(created.value["name"], "Hòn Khoai");
  EXPECT_EQ(created.value["metadata"]["note"], "mực");
  // The triangle has legs of 0.1 degree, each about 11 km at this latitude, so its area is about
  // 61 km². The bound of 50 leaves room for the way the area is computed.
  EXPECT_GT(created.value["areaKm2"].get<double>(), 50.0);
  const Json sent = server_->requests("/api/v1/fishing-zones").back();
  // Compared as text, not as parsed JSON, to pin the ascending keys at both levels, the trimmed
  // name and the unescaped UTF-8.
  EXPECT_EQ(sent["body"], R"({"autoSummary":true,"coordinates":[{"lat":8.4,"lng":104.8},{"lat":8.4,"lng":104.9},)"
                          R"({"lat":8.5,"lng":104.9},{"lat":8.4,"lng":104.8}],"metadata":{"note":"mực"},)"
                          R"("name":"Hòn Khoai"})");

  auto listed = call_command(state_, "pelora_zones_list", {{"language", "en"}});
  ASSERT_TRUE(listed.ok);
  ASSERT_EQ(listed.value["zones"].size(), 1u);
  EXPECT_EQ(listed.value["zones"][0], created.value);

  // The page's zone drawer reads one zone through the authenticated proxy.
  auto one = call_command(state_, "pelora_api", {{"method", "GET"}, {"path", "/api/v1/fishing-zones/" + id}});
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(one.value["status"], 200);
  EXPECT_EQ(one.value["json"]["result"]["polygonGeoJson"], created.value["polygonGeoJson"]);

  auto archived = call_command(state_, "pelora_zone_archive", {{"id", id}});
  ASSERT_TRUE(archived.ok) << archived.value.dump();
  EXPECT_EQ(archived.value, true);
  // The single-zone read above used the same path, so the newest request has to be taken to see
  // the DELETE.
  EXPECT_EQ(server_->requests("/api/v1/fishing-zones/" + id).back()["method"], "DELETE");
  EXPECT_EQ(call_command(state_, "pelora_zones_list", Json::object()).value["zones"], Json::array());

  // Archiving it again: the backend's refusal in the user's words.
  auto again = call_command(state_, "pelora_zone_archive", {{"id", id}, {"language", "en"}});
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.value, "This zone was not found (it may have been removed).");
}

TEST_F(SavedZones, BackendRefusalsAndOddAnswers) {
  sign_in();
  const Json ring =
      Json::array({{{"lng", 104.8}, {"lat", 8.4}}, {{"lng", 104.9}, {"lat", 8.4}}, {{"lng", 104.9}, {"lat", 8.5}}});
  const Json zone{{"coordinates", ring}};
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(call_command(state_, "pelora_zone_create", {{"zone", zone}}).ok);
  auto third = call_command(state_, "pelora_zone_create", {{"zone", zone}, {"language", "en"}});
  EXPECT_FALSE(third.ok);
  EXPECT_EQ(third.value, "This account already has the maximum number of zones. Remove one, then save again.");

  // Two entries share the POST path and two the GET path, so the calls below must keep this order
  // to meet the answer meant for them.
  server_->script(Json::array({
      {{"method", "POST"}, {"path", "/api/v1/fishing-zones"}, {"status", 201}, {"json", {{"result", nullptr}}}},
      {{"method", "POST"}, {"path", "/api/v1/fishing-zones"}, {"status", 200}, {"json", Json::array()}},
      {{"method", "GET"}, {"path", "/api/v1/fishing-zones"}, {"status", 200}, {"json", {{"result", "none"}}}},
      {{"method", "GET"}, {"path", "/api/v1/fishing-zones"}, {"status", 201}, {"json", Json::object()}},
      {{"method", "DELETE"}, {"path", "/api/v1/fishing-zones/zone_01-A"}, {"status", 204}},
  }));
  // No zone was saved without its id, and no list read where the answer holds none.
  auto null_result = call_command(state_, "pelora_zone_create", {{"zone", zone}});
  EXPECT_FALSE(null_result.ok);
  EXPECT_EQ(null_result.value, "unexpected zone answer");
  // A 200 status is not enough: the body is an array with no zone object in it.
  auto array_answer = call_command(state_, "pelora_zone_create", {{"zone", zone}});
  EXPECT_FALSE(array_answer.ok);
  EXPECT_EQ(array_answer.value, "unexpected zone answer");
  // The status is 200 but the result is a string, and this is reported with the same words as an
  // unreachable server.
  auto no_list = call_command(state_, "pelora_zones_list", {{"language", "en"}});
  EXPECT_FALSE(no_list.ok);
  EXPECT_EQ(no_list.value, "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.");
  // For a list, 201 counts as an error although it is a 2xx status, and the number appears in the
  // message.
  auto created_status = call_command(state_, "pelora_zones_list", {{"language", "en"}});
  EXPECT_FALSE(created_status.ok);
  EXPECT_EQ(created_status.value, "Pelora server error 201");
  // A 204 without a body is a successful archive. The id also shows that digits, an underscore, a
  // hyphen and a capital letter pass the id check.
  EXPECT_EQ(call_command(state_, "pelora_zone_archive", {{"id", "zone_01-A"}}).value, true);
}

TEST_F(SavedZones, InvalidIdsAreRefusedBeforeSending) {
  sign_in();
  // Counted after signing in, so that the login traffic is not mistaken for a zone request.
  const std::size_t before = server_->requests().size();
  // The id becomes the last segment of the request path, where a slash or ".." would change which
  // resource is addressed. The list also covers an empty id and one of 41 characters.
  const std::string ids[] = {" a", "a/b", "a.b", "", std::string(41, 'z'), ".."};
  for (const std::string& id : ids) {
    auto outcome = call_command(state_, "pelora_zone_archive", {{"id", id}, {"language", "en"}});
    EXPECT_FALSE(outcome.ok) << id;
    EXPECT_EQ(outcome.value, "Invalid zone id.") << id;
  }
  EXPECT_EQ(call_command(state_, "pelora_zone_archive", {{"id", "a b"}, {"language", "zh-TW"}}).value,
            "漁區編號無效。");
  EXPECT_EQ(server_->requests().size(), before);
}

// Being signed out is a normal answer for the list but a refusal for create and archive, and none
// of the three reaches the zone service.
TEST_F(SavedZones, SignedOutAndMustChangePassword) {
  auto listed = call_command(state_, "pelora_zones_list", Json::object());
  ASSERT_TRUE(listed.ok);
  EXPECT_EQ(listed.text, R"({"signedIn":false,"zones":[]})");
  const Json zone{{"coordinates", square(3)}};
  auto created = call_command(state_, "pelora_zone_create", {{"zone", zone}, {"language", "en"}});
  EXPECT_FALSE(created.ok);
  EXPECT_EQ(created.value, "Sign in to your Pelora account to use saved fishing zones.");
  EXPECT_EQ(call_command(state_, "pelora_zone_archive", {{"id", "zone_1"}, {"language", "en"}}).value,
            "Sign in to your Pelora account to use saved fishing zones.");
  EXPECT_EQ(server_->count("/api/v1/fishing-zones"), 0u);

  // This account can log in but still has a temporary password, so the creation is refused with a
  // different message from the signed-out one.
  sign_in("deckhand", "temporary-pass");
  EXPECT_EQ(call_command(state_, "pelora_zone_create", {{"zone", zone}, {"language", "en"}}).value,
            "Change your password first (open AI Assistant connection).");

  testing::ScopedEnv down("PELORA_BACKEND_URL", "http://127.0.0.1:9");
  auto unreachable = call_command(state_, "pelora_zones_list", {{"language", "en"}});
  EXPECT_FALSE(unreachable.ok);
  EXPECT_EQ(unreachable.value, "Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.");
}

// Calls the fetch function without the router. Its error holds either an access failure or a ready
// message in the requested language, and `std::get` throws if the other kind is held. On success
// it gives the bare array, without the signedIn wrapper.
TEST_F(SavedZones, FetchForTheAssistant) {
  auto nobody = fetch_saved_zones(*state_.auth, UiLanguage::vi);
  ASSERT_FALSE(nobody);
  EXPECT_EQ(std::get<AccessFailure>(nobody.error()), AccessFailure::signed_out);

  sign_in();
  server_->script(Json::array({{{"path", "/api/v1/fishing-zones"}, {"status", 500}, {"body", ""}}}));
  auto failed = fetch_saved_zones(*state_.auth, UiLanguage::th);
  ASSERT_FALSE(failed);
  EXPECT_EQ(std::get<std::string>(failed.error()), "เซิร์ฟเวอร์ Pelora แจ้งข้อผิดพลาด 500");
  auto listed = fetch_saved_zones(*state_.auth, UiLanguage::vi);
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed, Json::array());
}

}  // namespace
}  // namespace pelora
