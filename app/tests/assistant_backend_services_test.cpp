#include <gtest/gtest.h>

#include "app/assistant/backend_services.h"
#include "app/tests/signed_in.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

namespace service = backend_service;

TEST(BackendServicePaths, IdsThatCannotChangeThePath) {
  EXPECT_EQ(service::layer_stats_path("fish-habitat-ca_thu"), "/api/ocean/fish-habitat-ca_thu/stats");
  EXPECT_EQ(service::layer_stats_path("ocean-temp.v2"), "/api/ocean/ocean-temp.v2/stats");
  for (const char* bad : {"", ".", "..", "a/b", "a?b=1", "a%2Fb", "a b", "a#b", "ca_thu\n"}) {
    EXPECT_EQ(service::layer_stats_path(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(service::saved_zone_path("zone-17"), "/api/v1/fishing-zones/zone-17");
  EXPECT_EQ(service::saved_zone_path("../me"), std::nullopt);
}

TEST(BackendServiceAnswers, OnlyALoneResultIsUnwrapped) {
  EXPECT_EQ(unwrap_result(Json::parse(R"({"result":[1,2]})")), Json::parse("[1,2]"));
  EXPECT_EQ(unwrap_result(Json::parse(R"({"result":null})")), Json(nullptr));
  EXPECT_EQ(unwrap_result(Json::parse(R"({"result":1,"next":2})")), Json::parse(R"({"result":1,"next":2})"));
  EXPECT_EQ(unwrap_result(Json::parse(R"({"data":1})")), Json::parse(R"({"data":1})"));
  EXPECT_EQ(unwrap_result(Json::parse("[1]")), Json::parse("[1]"));
}

class BackendServices : public testing::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    auth_ = testing::signed_in_auth(*server_);
  }
  std::unique_ptr<AuthState> auth_;
};

TEST_F(BackendServices, AnswerFormsOnTheAccountClient) {
  server_->script(Json::parse(R"([
      {"path":"/api/pelora/closures","status":200,"json":{"result":{"features":[]}}},
      {"path":"/api/pelora/closures","status":404,"json":{"errorCode":"not_found"}},
      {"path":"/api/pelora/closures","status":503,"json":{"errorCode":"busy"}},
      {"path":"/api/pelora/closures","status":401},
      {"path":"/api/pelora/closures","status":200,"json":{"features":[1]}}])"));
  const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  server_->script(Json::array({{{"path", service::kClosures}, {"status", 200}, {"body", deep}}}));
  const std::string target = std::string(service::kClosures) + "?status=active";

  auto data = call_backend_service(*auth_, HttpMethod::get, target);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data->kind, ServiceAnswer::Kind::data);
  EXPECT_EQ(data->value, Json::parse(R"({"features":[]})"));

  auto missing = call_backend_service(*auth_, HttpMethod::get, target);
  EXPECT_EQ(missing->kind, ServiceAnswer::Kind::not_offered);

  auto busy = call_backend_service(*auth_, HttpMethod::get, target);
  EXPECT_EQ(busy->kind, ServiceAnswer::Kind::refused);
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(busy->value["errorCode"], "busy");

  // A 401 is renewed and sent again, out of the caller's sight.
  auto renewed = call_backend_service(*auth_, HttpMethod::get, target);
  ASSERT_TRUE(renewed.ok());
  EXPECT_EQ(renewed->value, Json::parse(R"({"features":[1]})"));

  // JSON nested deeper than the limit is no answer at all.
  auto deep_answer = call_backend_service(*auth_, HttpMethod::get, target);
  ASSERT_TRUE(deep_answer.ok());
  EXPECT_EQ(deep_answer->value, Json(nullptr));

  const Json sent = server_->requests(service::kClosures);
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[0]["query"], "status=active");
  EXPECT_TRUE(sent[0]["headers"]["authorization"].get<std::string>().starts_with("Bearer "));
}

TEST_F(BackendServices, TheStandInReportsTheAiStatus) {
  auto status = call_backend_service(*auth_, HttpMethod::get, service::kAiStatus);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status->value["configured"], true);
  EXPECT_EQ(server_->requests("/api/v1/ai/status").at(0)["query"], "model=assistant");

  server_->configure(Json{{"aiConfigured", false}});
  status = call_backend_service(*auth_, HttpMethod::get, service::kAiStatus);
  EXPECT_EQ(status->value["configured"], false);

  AuthState nobody(std::shared_ptr<CredentialEntry>{});
  EXPECT_EQ(call_backend_service(nobody, HttpMethod::get, service::kAiStatus).error(), AccessFailure::signed_out);
}

}  // namespace
}  // namespace pelora
