#include "app/map/basemap_style.h"

#include <gtest/gtest.h>

#include "app/lib/router.h"
#include "app/tests/fake_responder.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

TEST(BasemapStyle, OverrideFollowsTheBackendRules) {
  struct Case {
    std::optional<std::string> value;
    std::optional<std::string> wanted;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"http://127.0.0.1:4101/styles/dark/style.json", "http://127.0.0.1:4101/styles/dark/style.json"},
      {" https://tiles.example.org/styles/dark/style.json ", "https://tiles.example.org/styles/dark/style.json"},
      // Plain http only to this computer: anyone on the way could change the chart.
      {"http://tiles.example.org/styles/dark/style.json", std::nullopt},
      {"https://user@tiles.example.org/style.json", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
  };
  for (const auto& c : cases) {
    testing::ScopedEnv env("PELORA_BASEMAP_STYLE_URL", c.value);
    EXPECT_EQ(basemap_style_override(), c.wanted) << c.value.value_or("(unset)");
  }
}

TEST(BasemapStyle, CommandAnswersTheOverrideOrNull) {
  AppState state;
  const auto ask = [&state] {
    auto responder = std::make_shared<testing::FakeResponder>();
    EXPECT_TRUE(invoke_handler(state, CommandRequest{"basemap_config", Json::object(), Reply(responder)}));
    const auto answer = responder->only();
    return answer.has_value() && answer->ok ? answer->json : std::string("no answer");
  };
  {
    testing::ScopedEnv unset("PELORA_BASEMAP_STYLE_URL", std::nullopt);
    EXPECT_EQ(ask(), R"({"styleUrl":null})");
  }
  {
    testing::ScopedEnv local("PELORA_BASEMAP_STYLE_URL", "http://127.0.0.1:4101/styles/dark/style.json");
    EXPECT_EQ(ask(), R"({"styleUrl":"http://127.0.0.1:4101/styles/dark/style.json"})");
  }
}

}  // namespace
}  // namespace pelora
