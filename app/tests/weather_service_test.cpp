/*
 * Checks, through the command handler, that a weather address set in the environment comes back in
 * the reply in its accepted form, and as JSON null otherwise.
 */
#include "app/map/weather_service.h"

#include <gtest/gtest.h>

#include "app/lib/router.h"
#include "app/tests/fake_responder.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

TEST(WeatherService, CommandAnswersTheCheckedOverrideOrNull) {
  AppState state;
  const auto ask = [&state] {
    auto responder = std::make_shared<testing::FakeResponder>();
    EXPECT_TRUE(invoke_handler(state, CommandRequest{"weather_service_config", Json::object(), Reply(responder)}));
    // A missing or failed reply becomes text that matches no wanted value, so the case fails
    // instead of reading an absent answer.
    const auto answer = responder->only();
    return answer.has_value() && answer->ok ? answer->json : std::string("no answer");
  };
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, R"({"apiUrl":null})"},
      {"http://127.0.0.1:4601/weather-data/", R"({"apiUrl":"http://127.0.0.1:4601/weather-data"})"},
      // Plain http only to this computer: anyone on the way could change the warnings.
      {"http://weather.example/data", R"({"apiUrl":null})"},
      {"javascript:alert(1)", R"({"apiUrl":null})"},
  };
  for (const auto& [value, wanted] : cases) {
    // Has to be in place before ask() runs, because each case sends a fresh request under its own
    // value.
    testing::ScopedEnv env("PELORA_WEATHER_API_URL", value);
    EXPECT_EQ(ask(), wanted) << value.value_or("(unset)");
  }
}

}  // namespace
}  // namespace pelora
