/*
 * Checks which base address the map data comes from and what the map_data_config command answers.
 * Each case sets or clears an environment variable for one scope, and the address or the command
 * is asked for inside that scope.
 */
#include "app/map/map_data_host.h"

#include <gtest/gtest.h>

#include "app/lib/router.h"
#include "app/tests/fake_responder.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

TEST(MapDataHost, BuiltInUnlessTheEnvironmentOverridesIt) {
  {
    testing::ScopedEnv unset("PELORA_MAPDATA_URL", std::nullopt);
    EXPECT_EQ(map_data_base_url(), built_in_map_data_base());
  }
  {
    // Plain http is accepted for the loopback address, and the trailing slash is dropped.
    testing::ScopedEnv local("PELORA_MAPDATA_URL", "http://127.0.0.1:4100/");
    EXPECT_EQ(map_data_base_url(), "http://127.0.0.1:4100");
  }
  {
    // The override follows the backend's rules: plain http only to this computer.
    testing::ScopedEnv remote("PELORA_MAPDATA_URL", "http://data.example.org");
    EXPECT_EQ(map_data_base_url(), built_in_map_data_base());
  }
}

TEST(MapDataHost, CommandAnswersTheBaseAddressAndWhetherTheAutomaticDownloadMayRun) {
  // A remote host is accepted over https, and both trailing slashes go.
  testing::ScopedEnv local("PELORA_MAPDATA_URL", "https://data.example.org//");
  // Each call runs the handler afresh, so it picks up the PELORA_OFFLINE_AUTO value of the block
  // it is called in.
  const auto config = [] {
    AppState state;
    auto responder = std::make_shared<testing::FakeResponder>();
    EXPECT_TRUE(invoke_handler(state, CommandRequest{"map_data_config", Json::object(), Reply(responder)}));
    const auto answer = responder->only();
    EXPECT_TRUE(answer.has_value() && answer->ok);
    return answer.has_value() ? answer->json : std::string();
  };
  {
    testing::ScopedEnv unset("PELORA_OFFLINE_AUTO", std::nullopt);
    EXPECT_EQ(config(), R"({"baseUrl":"https://data.example.org","offlineAuto":true})");
  }
  {
    testing::ScopedEnv off("PELORA_OFFLINE_AUTO", "off");
    EXPECT_EQ(config(), R"({"baseUrl":"https://data.example.org","offlineAuto":false})");
  }
}

}  // namespace
}  // namespace pelora
