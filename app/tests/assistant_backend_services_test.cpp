/*
 * Checks that an id becomes a path segment only if it cannot alter the path, and that a backend
 * answer is unwrapped only if "result" is its lone member.
 */
#include <gtest/gtest.h>

#include "app/assistant/backend_services.h"

namespace pelora {
namespace {

namespace service = backend_service;

TEST(BackendServicePaths, IdsThatCannotChangeThePath) {
  EXPECT_EQ(service::layer_stats_path("fish-habitat-ca_thu"), "/api/ocean/fish-habitat-ca_thu/stats");
  EXPECT_EQ(service::layer_stats_path("ocean-temp.v2"), "/api/ocean/ocean-temp.v2/stats");
  // The encoded slash is refused as well as the plain one, and a trailing newline spoils an
  // otherwise good id.
  for (const char* bad : {"", ".", "..", "a/b", "a?b=1", "a%2Fb", "a b", "a#b", "ca_thu\n"}) {
    EXPECT_EQ(service::layer_stats_path(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(service::saved_zone_path("zone-17"), "/api/v1/fishing-zones/zone-17");
  EXPECT_EQ(service::saved_zone_path("../me"), std::nullopt);
}

TEST(BackendServiceAnswers, OnlyALoneResultIsUnwrapped) {
  EXPECT_EQ(unwrap_result(Json::parse(R"({"result":[1,2]})")), Json::parse("[1,2]"));
  EXPECT_EQ(unwrap_result(Json::parse(R"({"result":null})")), Json(nullptr));
  // Unwrapping here would lose "next", so the object comes back whole.
  EXPECT_EQ(unwrap_result(Json::parse(R"({"result":1,"next":2})")), Json::parse(R"({"result":1,"next":2})"));
  EXPECT_EQ(unwrap_result(Json::parse(R"({"data":1})")), Json::parse(R"({"data":1})"));
  EXPECT_EQ(unwrap_result(Json::parse("[1]")), Json::parse("[1]"));
}

}  // namespace
}  // namespace pelora
