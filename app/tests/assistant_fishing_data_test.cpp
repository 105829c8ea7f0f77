#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/assistant/backend_services.h"
#include "app/assistant/fishing_data.h"
#include "app/tests/signed_in.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

using Kind = LookupOutcome::Kind;
using std::chrono::steady_clock;

// The fifth decimal of the first value shows the rounding to four places: 105.12344 is sent as
// 105.1234, and the whole number 107 as 107.0000.
constexpr GeoBox kBox{105.12344, 8.5, 107, 10.25};
// Sets the position only, so the other fields keep their defaults. Latitude comes first here,
// while the box starts with a longitude.
PointSummaryQuery point_at(double lat, double lon) {
  PointSummaryQuery query;
  query.lat = lat;
  query.lon = lon;
  return query;
}

// The box as it stands in a request target: its commas are encoded as %2C, because the joined text
// goes through the same form encoding as other values.
constexpr const char* kBoxSent = "bbox=105.1234%2C8.5000%2C107.0000%2C10.2500";

// The encoding is that of HTML forms, not plain percent-encoding: a space becomes "+", while "*",
// "-", "." and "_" stay as they are. Other characters are encoded byte by byte in UTF-8, so the
// single letter "ư" gives the two bytes %C6%B0.
TEST(FishingDataQuery, KeysAndValuesAreFormEncodedInOrder) {
  // Without parameters there is no trailing "?".
  EXPECT_EQ(request_target("/api/pelora/closures", {}), "/api/pelora/closures");
  struct Case {
    std::string value;
    std::string sent;
  };
  // The last case keeps the key of an empty value: the target ends in "k=". Leaving a parameter
  // out is up to the caller, not to the encoder.
  for (const Case& c : std::vector<Case>{{"a b", "a+b"},
                                         {"a&b=c/d", "a%26b%3Dc%2Fd"},
                                         {"ư", "%C6%B0"},
                                         {"*-._Az09", "*-._Az09"},
                                         {"active,upcoming", "active%2Cupcoming"},
                                         {"", ""}}) {
    EXPECT_EQ(request_target("/p", {{"k", c.value}}), "/p?k=" + c.sent) << c.value;
  }
  // Parameters keep the order they were given in and are not sorted. The exact comparisons of
  // whole targets below depend on that.
  EXPECT_EQ(request_target("/p", {{"b", "2"}, {"a", "1"}}), "/p?b=2&a=1");
  // The box text still has plain commas at this stage. They are encoded once, when the target is
  // built; encoding them here too would turn "%2C" into "%252C".
  EXPECT_EQ(box_query_text(kBox), "105.1234,8.5000,107.0000,10.2500");
}

class FishingData : public testing::StandinTest {
 protected:
  // The base class goes first, since signing in needs the server it provides.
  void SetUp() override {
    StandinTest::SetUp();
    auth_ = testing::signed_in_auth(*server_);
  }

  // Passes the address of the flag, not its value, so a lookup already running can see a cancel
  // set later by another thread.
  DataContext context(UiLanguage language = UiLanguage::en) const { return {*auth_, language, &cancel_}; }

  // The request targets received at `path`, as they were on the request line.
  static std::vector<std::string> targets(std::string_view path) {
    // Keeps the order of the server's log, so comparing with a vector checks the order of the
    // requests as well as their number.
    std::vector<std::string> out;
    for (const auto& request : server_->requests(path)) out.push_back(request["target"]);
    return out;
  }

  std::unique_ptr<AuthState> auth_;
  // Mutable so that the const context() can hand out a pointer through which the flag may be
  // changed.
  mutable std::atomic<bool> cancel_{false};
};

TEST_F(FishingData, TheFourLookupsSendTheirQueriesInOrder) {
  const auto closures = fetch_closures(context(), "active,upcoming", kBox, "2026-04-20");
  ASSERT_TRUE(closures.is_data()) << closures.failure;
  EXPECT_TRUE(closures.data["features"].is_array());
  // An absent box and date leave their parameters out entirely, as the second expected target
  // shows. The outcome is ignored because only the request matters here.
  fetch_closures(context(), "all", std::nullopt, std::nullopt);
  EXPECT_EQ(targets(backend_service::kClosures),
            (std::vector<std::string>{
                "/api/pelora/closures?status=active%2Cupcoming&" + std::string(kBoxSent) + "&date=2026-04-20",
                "/api/pelora/closures?status=all"}));

  // Sets the optional fields to show their formats: coordinates get five decimals, the species ids
  // are joined with a comma before encoding, and 37.6 km is rounded to the whole number 38.
  PointSummaryQuery asked = point_at(10.5, 106.7);
  asked.time = "2026-04-20";
  asked.species_ids = {"ca_thu", "muc_noi"};
  asked.max_nearby_km = 37.6;
  const auto point = fetch_point_summary(context(UiLanguage::zh_tw), asked);
  ASSERT_TRUE(point.is_data()) << point.failure;
  EXPECT_EQ(point.data["species"].size(), 2u);  // the `result` envelope is gone
  // The opposite case: unset time, species and distance are not sent, whereas a false
  // includeEnvironment is written out instead of being dropped.
  PointSummaryQuery bare = point_at(-8.25, 106);
  bare.include_environment = false;
  fetch_point_summary(context(UiLanguage::vi), bare);
  EXPECT_EQ(targets(backend_service::kPointSummary),
            (std::vector<std::string>{
                "/api/pelora/species/point-summary?lat=10.50000&lon=106.70000&language=zh-TW&includeEnvironment=true"
                "&time=2026-04-20&speciesIds=ca_thu%2Cmuc_noi&maxNearbyKm=38",
                "/api/pelora/species/point-summary?lat=-8.25000&lon=106.00000&language=vi&includeEnvironment=false"}));

  const auto currents = fetch_layer_stats(context(), "ocean-currents", kBox, std::nullopt);
  ASSERT_TRUE(currents.is_data()) << currents.failure;
  EXPECT_GT(currents.data["count"].get<int>(), 0);
  // The species id becomes part of the layer name in the path, "fish-habitat-ca_thu", and the date
  // travels as "time", not as "date" as for the closures.
  const auto habitat = fetch_habitat_stats(context(), "ca_thu", kBox, "2026-04-20");
  ASSERT_TRUE(habitat.is_data()) << habitat.failure;
  // Eleven edges bound ten bins.
  EXPECT_EQ(habitat.data["histogram"]["edges"].size(), 11u);
  EXPECT_EQ(targets("/api/ocean/ocean-currents/stats"),
            std::vector<std::string>{"/api/ocean/ocean-currents/stats?" + std::string(kBoxSent)});
  EXPECT_EQ(
      targets("/api/ocean/fish-habitat-ca_thu/stats"),
      std::vector<std::string>{"/api/ocean/fish-habitat-ca_thu/stats?" + std::string(kBoxSent) + "&time=2026-04-20"});
}

// The layer id is placed in the URL path, so it must not bring path syntax along: "../v1/me" would
// climb to another endpoint, "a/b" would add a segment, "a?x=1" would start the query, and an
// empty id would leave a segment blank. A species id is held to the same rule, here with a space.
TEST_F(FishingData, ALayerIdThatCouldChangeThePathIsNeverSent) {
  for (const char* id : {"../v1/me", "a/b", "a?x=1", ""}) {
    const auto outcome = fetch_layer_stats(context(), id, kBox, std::nullopt);
    EXPECT_EQ(outcome.kind, Kind::failed) << id;
  }
  EXPECT_EQ(fetch_habitat_stats(context(), "ca thu", kBox, std::nullopt).kind, Kind::failed);
  // Reads the log without a path filter, so a token renewal would show as well: the id is refused
  // before anything goes out.
  EXPECT_TRUE(server_->requests().empty());
}

// An object whose only key is "result" is replaced by that key's value; with a second key it is
// kept whole. A null inside the envelope is valid data, but a body that is just null fails like
// one that is empty or not JSON.
TEST_F(FishingData, AnswersAreUnwrappedOrRefusedAsATable) {
  struct Case {
    Json rule;  // the scripted answer
    Kind kind;
    Json data;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {{{"json", {{"result", {1, 2}}}}}, Kind::data, {1, 2}, ""},
      {{{"json", {{"result", 1}, {"more", 2}}}}, Kind::data, {{"result", 1}, {"more", 2}}, ""},
      {{{"json", {{"result", nullptr}}}}, Kind::data, nullptr, ""},
      {{{"json", {1}}}, Kind::data, {1}, ""},
      {{{"json", "text"}}, Kind::data, "text", ""},
      {{{"body", "null"}, {"contentType", "application/json"}}, Kind::failed, nullptr, "unreadable Pelora data"},
      {{{"body", "<html>not json</html>"}}, Kind::failed, nullptr, "unreadable Pelora data"},
      {{{"body", ""}}, Kind::failed, nullptr, "unreadable Pelora data"},
  };
  // All rules share one path and are used up one after the other, so the requests below must be
  // made in the same order as the cases.
  Json rules = Json::array();
  for (const Case& c : cases) {
    Json rule = c.rule;
    rule["path"] = backend_service::kClosures;
    rule["status"] = 200;
    rules.push_back(rule);
  }
  server_->script(rules);
  for (const Case& c : cases) {
    const auto outcome =
        data_server_get(context(), HttpMethod::get, backend_service::kClosures, {}, std::nullopt, kClosuresTimeout);
    EXPECT_EQ(outcome.kind, c.kind) << c.rule;
    EXPECT_EQ(outcome.data, c.data) << c.rule;
    EXPECT_EQ(outcome.failure, c.failure) << c.rule;
  }
  // Every one of them asked for the bare path: no "?" without a query.
  for (const auto& target : targets(backend_service::kClosures)) EXPECT_EQ(target, "/api/pelora/closures");
}

TEST_F(FishingData, NotFoundAndServerErrorsPerLookup) {
  // Only the data paths: the session's own renewal must still go through.
  server_->script(Json::parse(R"([{"pathPrefix":"/api/pelora/","status":404,"json":{"detail":"no"},"times":2},
                                  {"pathPrefix":"/api/ocean/","status":404,"json":{"detail":"no"},"times":2}])"));
  // The three lookups whose 404 means "not available" use up one "/api/pelora/" rule and both
  // "/api/ocean/" ones. The point summary takes the remaining one, which leaves nothing over for
  // the 503 half.
  EXPECT_EQ(fetch_closures(context(), "all", std::nullopt, std::nullopt).kind, Kind::not_available);
  EXPECT_EQ(fetch_layer_stats(context(), "ocean-currents", kBox, std::nullopt).kind, Kind::not_available);
  EXPECT_EQ(fetch_habitat_stats(context(), "ca_thu", kBox, std::nullopt).kind, Kind::not_available);
  // The point summary is always offered: its 404 is a failure the model reads.
  const auto point = fetch_point_summary(context(UiLanguage::vi), point_at(10, 107));
  EXPECT_EQ(point.kind, Kind::failed);
  EXPECT_EQ(point.failure, "Pelora API 404");

  // The four calls use different languages, yet the text with the status number is the same in
  // each.
  server_->script(Json::parse(R"([{"pathPrefix":"/api/pelora/","status":503,"json":{"detail":"busy"},"times":2},
                                  {"pathPrefix":"/api/ocean/","status":503,"json":{"detail":"busy"},"times":2}])"));
  EXPECT_EQ(fetch_closures(context(UiLanguage::vi), "all", std::nullopt, std::nullopt).failure, "Pelora API 503");
  EXPECT_EQ(fetch_layer_stats(context(UiLanguage::th), "ocean-currents", kBox, std::nullopt).failure, "Pelora API 503");
  EXPECT_EQ(fetch_habitat_stats(context(UiLanguage::zh_cn), "ca_thu", kBox, std::nullopt).failure, "Pelora API 503");
  EXPECT_EQ(fetch_point_summary(context(), point_at(10, 107)).failure, "Pelora API 503");
}

TEST_F(FishingData, SignInAndUnreachableTextsAreLocalized) {
  // A 401 is renewed once; a second 401 means the user must sign in again.
  server_->script(Json::parse(R"([{"path":"/api/pelora/closures","status":401,"times":2}])"));
  EXPECT_EQ(fetch_closures(context(UiLanguage::vi), "all", std::nullopt, std::nullopt).failure,
            "Đăng nhập tài khoản Pelora để dùng Trợ lý AI.");
  // A state without a credential entry has no session, so the lookup ends with the sign-in text.
  // The null cancel pointer shows that a context can do without a flag.
  AuthState nobody(std::shared_ptr<CredentialEntry>{});
  const DataContext signed_out{nobody, UiLanguage::zh_cn, nullptr};
  EXPECT_EQ(fetch_closures(signed_out, "all", std::nullopt, std::nullopt).failure,
            "请登录 Pelora 账户以使用 AI 助手。");

  // Points the backend at a loopback port where no server is expected, so the connection itself
  // fails and no HTTP status exists to report.
  testing::ScopedEnv closed("PELORA_BACKEND_URL", "http://127.0.0.1:9");
  EXPECT_EQ(fetch_layer_stats(context(UiLanguage::th), "ocean-currents", kBox, std::nullopt).failure,
            "เชื่อมต่อเซิร์ฟเวอร์ข้อมูล Pelora ไม่ได้");
  EXPECT_EQ(fetch_layer_stats(context(UiLanguage::zh_tw), "ocean-currents", kBox, std::nullopt).failure,
            "連不上 Pelora 資料伺服器");
}

TEST_F(FishingData, ACancelEndsALookupThatIsStillOut) {
  server_->script(Json::parse(R"([{"path":"/api/ocean/ocean-currents/stats","delayMs":20000}])"));
  // Waits 300 ms so that the request is normally out and waiting for its delayed answer when the
  // flag changes.
  std::thread canceller([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel_ = true;
  });
  const auto started = steady_clock::now();
  const auto outcome = fetch_layer_stats(context(), "ocean-currents", kBox, std::nullopt);
  const auto took = steady_clock::now() - started;
  // Joined before the checks: destroying a thread that is still joinable would terminate the whole
  // test program.
  canceller.join();
  // A cancelled lookup counts as failed and is told apart from other failures by its text alone.
  EXPECT_EQ(outcome.kind, Kind::failed);
  EXPECT_EQ(outcome.failure, "request cancelled");
  EXPECT_LT(took, std::chrono::seconds(5));  // not the 20 s the backend would take, nor the 30 s limit
}

}  // namespace
}  // namespace pelora
