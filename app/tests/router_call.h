// One command through the router, as the page bridge sends it, waiting for the answer
// of an asynchronous command; for tests that drive whole commands against stand-ins.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/lib/app_state.h"
#include "app/lib/router.h"
#include "app/tests/fake_responder.h"
#include "core/base/json_text.h"

namespace pelora::testing {

struct CommandOutcome {
  bool ok = false;
  Json value;        // the answer, or the rejection value
  std::string text;  // the same, as the page receives it
};

inline CommandOutcome call_command(AppState& state, std::string name, const Json& args) {
  auto responder = std::make_shared<FakeResponder>();
  CommandRequest request{std::move(name), args, Reply(responder)};
  EXPECT_TRUE(invoke_handler(state, std::move(request)));
  EXPECT_TRUE(wait_for([&] { return responder->count() == 1; }, std::chrono::seconds(60)));
  const auto answer = responder->only();
  if (!answer) return {};
  return {answer->ok, Json::parse(answer->json), answer->json};
}

}  // namespace pelora::testing
