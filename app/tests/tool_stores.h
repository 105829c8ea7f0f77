// The assistant's three stores in a temporary folder and a tool call's context over
// them, for tests of the executors.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/assistant/assistant_state.h"
#include "app/assistant/tool_calls.h"
#include "app/tests/captured_events.h"
#include "core/tests/ais_store_fixture.h"
#include "core/tests/temp_folder.h"

namespace pelora::testing {

// The three stores opened in `folder`; none when one cannot be opened.
inline std::unique_ptr<AssistantState> open_assistant_stores(const std::filesystem::path& folder) {
  auto spots = open_spot_store(folder / "fishing.sqlite3");
  auto ais = open_ais_store(folder / "ais.sqlite3");
  auto chat = open_chat_store(folder / "assistant.sqlite3");
  if (!spots || !ais || !chat) return nullptr;
  return std::make_unique<AssistantState>(std::move(spots).value(), std::move(ais).value(), std::move(chat).value());
}

class ToolStoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assistant_ = open_assistant_stores(folder_.path());
    ASSERT_NE(assistant_, nullptr);
  }

  ToolCallContext context(UiLanguage language = UiLanguage::en) {
    return {.language = language,
            .assistant = assistant_.get(),
            .map = &map_,
            .parts = parts_,
            .events = events_,
            .turn = &turn_};
  }

  // One position report (course 45°, 8.5 kn); `seen_at` is its time.
  void report(std::uint32_t mmsi, SystemTime seen_at, double lat, double lon,
              std::optional<std::string> name = std::nullopt) {
    TargetUpdate update = position_report(mmsi, seen_at, lat, lon);
    update.name = std::move(name);
    auto written = upsert_target(assistant_->ais, update);
    ASSERT_TRUE(written) << written.error();
  }

  TempFolder folder_;
  std::unique_ptr<AssistantState> assistant_;
  MapContext map_;
  PartsCollector parts_;
  CapturedEvents sink_;
  TurnEvents events_{sink_, "req-1"};
  TurnToolState turn_;
};

}  // namespace pelora::testing
