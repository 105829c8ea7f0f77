// Commands that exist only while WebKitWebDriver runs the application (--automation), for
// the end-to-end tests and benchmarks. They are not in the command table: a user's start never
// routes them, and the page's own code never calls them.
#pragma once

#include <string_view>

#include "app/lib/command_table.h"

namespace pelora {

// The automation command called `name`, or null.
const CommandRow* find_automation_command(std::string_view name) noexcept;

// automation_payload {bytes}: a JSON array of track-sample records of at least `bytes`
// bytes (at most 64 MiB), written as load_tracks writes its samples, for timing large
// answers on their way to the page.
Answer automation_payload(AppState& state, const CommandArgs& args);

// automation_answer_after {ms}: answers `ms` (at most two minutes) after that many
// milliseconds, as a long command with no other traffic does (an assistant turn, an import).
Answer automation_answer_after(AppState& state, const CommandArgs& args);

}  // namespace pelora
