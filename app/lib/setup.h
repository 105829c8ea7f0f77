// The one start-up step that runs before the page can send its first command: find the
// data folder, open the three stores, prune old AIS history, drop obsolete settings,
// register the shared states of the assistant and the AIS history and, between the two,
// start the AIS links.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/lib/app_state.h"
#include "core/base/result.h"
#include "core/base/timestamp.h"
#include "core/store/ais_store.h"

namespace pelora {

inline constexpr const char* kAppIdentifier = "qx.solvane.pelora";

// Track samples older than this are deleted at every start.
inline constexpr std::chrono::seconds kTrackHistoryKept{15'552'000};  // 180 days

struct SetupOptions {
  Clock clock = system_now;
  // Reads one environment variable; none when it is not set (set and empty is "").
  std::function<std::optional<std::string>(std::string_view name)> env;
  // The per-user data folder of the desktop (XDG data home); none when it cannot be resolved.
  std::optional<std::filesystem::path> user_data_dir;
  // Starts the AIS links between the two registrations; receives the data folder and the
  // AIS store. Never fails setup.
  std::function<void(AppState& state, const std::filesystem::path& data_folder, const AisStore& ais)> start_ais_links;

  // The real clock, environment and XDG data folder of this process.
  static SetupOptions from_process();
};

// The user data folder joined with the identifier; without one, PELORA_AIS_DIR (an empty
// value is the current folder), then $HOME/Library/Application Support/<identifier>, then ".".
std::filesystem::path resolve_data_folder(const SetupOptions& options);

// Makes the data folder (0700, with its missing ancestors) and, when it is the one named
// after the application, makes it owner-only even when an earlier version left it open.
// The first thing a start does, before anything else (the web view included) writes
// beside it; app_setup does it again, harmlessly. The folder, or the OS's text.
Result<std::filesystem::path> prepare_data_folder(const SetupOptions& options);

// The web view's own folders: <base>/<identifier>/webview, for the data home and the cache
// home.
std::filesystem::path web_view_folder(const std::filesystem::path& base);

// Makes a web view folder as the stores' folder is made: 0700 when made, and the folder
// named after the application above it, and it, made owner-only when left open before. The
// cache keeps pages and pictures of the fisher's own account as much as the data does.
Status prepare_web_view_folder(const std::filesystem::path& folder);

// Ok, or the error that ends the process (the OS's or SQLite's text, or a lock text).
Status app_setup(AppState& state, const SetupOptions& options);

// "Failed to setup app: error encountered during setup hook: <error>"
std::string setup_failure_text(std::string_view error);

}  // namespace pelora
