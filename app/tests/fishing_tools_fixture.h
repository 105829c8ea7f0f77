// The assistant's data tools against the stand-in: a signed-in session, the application's
// stores in a fresh folder (for the own vessel), a map context and a call context.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "app/assistant/assistant_state.h"
#include "app/assistant/tool_calls.h"
#include "app/lib/app_state.h"
#include "app/lib/setup.h"
#include "app/tests/captured_events.h"
#include "app/tests/signed_in.h"
#include "app/tests/standin_fixture.h"
#include "core/tests/temp_folder.h"

namespace pelora::testing {

// Lets a test run one tool executor with a signed-in session and read back what the server was
// asked. SetUp builds the session and the application's stores; set_own_vessel then adds a vessel
// row if the test needs one, run hands the executor a context made from the fixture's members, and
// targets lists the requests that arrived.
class FishingToolsTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    auth_ = signed_in_auth(*server_);
    SetupOptions options;
    options.user_data_dir = folder_.path();
    ASSERT_TRUE(app_setup(state_, options).ok());
  }

  // std::to_string writes six decimals, so 10.1234567 is stored as 10.123457; compare positions
  // with that in mind.
  void set_own_vessel(double lat, double lon) {
    auto db = lock_ais_store(state_.assistant->ais);
    ASSERT_TRUE(db.ok());
    const std::string sql =
        "INSERT INTO ais_targets (mmsi, name, lat, lon, ship_class, is_own, last_seen_at, position_at, updated_at) "
        "VALUES (574000001, 'SV 1', " +
        std::to_string(lat) + ", " + std::to_string(lon) +
        ", 'class_a', 1, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')";
    ASSERT_TRUE((*db)->exec(sql).ok());
  }

  // The context points at cancel_ itself, so a test that sets it beforehand has the executor see a
  // cancelled call.
  ToolResult run(const ToolExecutor& executor, const Json& arguments, UiLanguage language = UiLanguage::en) {
    const ToolCallContext context{.language = language,
                                  .assistant = state_.assistant.get(),
                                  .auth = auth_.get(),
                                  .map = &map_,
                                  .parts = parts_,
                                  .events = events_,
                                  .cancel = &cancel_};
    return executor(context, arguments);
  }

  // The request targets received at `path`, as they were on the request line.
  static std::vector<std::string> targets(std::string_view path) {
    std::vector<std::string> out;
    for (const auto& request : server_->requests(path)) out.push_back(request["target"]);
    return out;
  }

  // Declared before state_, so it is destroyed after it and the folder outlives the stores opened
  // inside it.
  TempFolder folder_;
  AppState state_;
  std::unique_ptr<AuthState> auth_;
  MapContext map_;
  std::atomic<bool> cancel_{false};
  PartsCollector parts_;
  CapturedEvents sink_;
  // Must stay below sink_: members are built in declaration order, and this one takes sink_ in its
  // initializer.
  TurnEvents events_{sink_, "req-1"};
};

}  // namespace pelora::testing
