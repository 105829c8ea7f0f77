#include "app/lib/setup.h"

#include <glib.h>

#include <cstdlib>
#include <memory>

#include "app/assistant/assistant_state.h"
#include "app/links/links_handle.h"
#include "core/base/private_files.h"
#include "core/chat/chat_store.h"
#include "core/spots/spot_store.h"
#include "core/store/ais_state.h"
#include "core/store/track_prune.h"

namespace pelora {
namespace {

// Housekeeping that waits for the next start when it fails: a deletion writes too, so on a
// full disk it fails like any write, and the application must still start and show what it
// holds. The AIS status tells of the failure.
void prune_track_history(const AisStore& store, SystemTime now) {
  (void)prune_track_samples(store, format_rfc3339_ms(now - kTrackHistoryKept));
}

// The keys once held an API key in clear text; secure_delete overwrites the freed bytes
// so the secret does not linger in free pages. Every failure here is ignored.
void remove_obsolete_settings(const SpotStore& store) {
  for (const char* key : {"anthropic_api_key", "anthropic_model"}) {
    auto db = lock_spot_store(store);
    if (!db) continue;
    auto previous = (*db)->prepare("PRAGMA secure_delete");
    const bool was_on = previous && previous->step().ok() && previous->int64(0) != 0;
    previous = db::Statement();
    (void)(*db)->exec("PRAGMA secure_delete=ON");
    if (auto st = (*db)->prepare("DELETE FROM app_settings WHERE key = ?1")) (void)st->bind(1, key).run();
    if (!was_on) (void)(*db)->exec("PRAGMA secure_delete=OFF");
  }
}

}  // namespace

SetupOptions SetupOptions::from_process() {
  SetupOptions options;
  options.env = [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  const char* data_home = g_get_user_data_dir();
  if (data_home != nullptr && data_home[0] != '\0') options.user_data_dir = std::filesystem::path(data_home);
  options.start_ais_links = [](AppState& state, const std::filesystem::path& folder, const AisStore& ais) {
    pelora::start_ais_links(state, folder, ais, LinksStartOptions::from_process());
  };
  return options;
}

std::filesystem::path resolve_data_folder(const SetupOptions& options) {
  if (options.user_data_dir && options.user_data_dir->is_absolute()) return *options.user_data_dir / kAppIdentifier;
  auto env = [&](std::string_view name) { return options.env ? options.env(name) : std::nullopt; };
  if (auto dir = env("PELORA_AIS_DIR")) return dir->empty() ? std::filesystem::path(".") : std::filesystem::path(*dir);
  if (auto home = env("HOME")) return std::filesystem::path(*home) / "Library/Application Support" / kAppIdentifier;
  return ".";
}

Result<std::filesystem::path> prepare_data_folder(const SetupOptions& options) {
  auto folder = resolve_data_folder(options);
  if (auto made = create_private_folders(folder); !made) return fail(std::move(made).error());
  // The folder named after the application is its own and is made private even when an
  // earlier version left it open; a folder named by PELORA_AIS_DIR, or the current one,
  // is the user's choice and keeps its mode, while the stores in it are private anyway.
  if (folder.filename() == kAppIdentifier) (void)make_owner_only(folder);
  return folder;
}

std::filesystem::path web_view_folder(const std::filesystem::path& base) { return base / kAppIdentifier / "webview"; }

Status prepare_web_view_folder(const std::filesystem::path& folder) {
  if (auto made = create_private_folders(folder); !made) return made;
  if (auto tightened = make_owner_only(folder.parent_path()); !tightened) return tightened;
  return make_owner_only(folder);
}

Status app_setup(AppState& state, const SetupOptions& options) {
  auto prepared = prepare_data_folder(options);
  if (!prepared) return fail(std::move(prepared).error());
  const std::filesystem::path& folder = *prepared;

  auto ais = open_ais_store(folder / "ais.sqlite3");
  if (!ais) return fail(std::move(ais).error());
  prune_track_history(*ais, options.clock ? options.clock() : system_now());
  auto spots = open_spot_store(folder / "fishing.sqlite3");
  if (!spots) return fail(std::move(spots).error());
  auto chat = open_chat_store(folder / "assistant.sqlite3");
  if (!chat) return fail(std::move(chat).error());

  remove_obsolete_settings(*spots);

  // A state registered before keeps its value; the new one is dropped.
  if (!state.assistant) state.assistant = std::make_shared<AssistantState>(*spots, *ais, *chat);
  if (options.start_ais_links) options.start_ais_links(state, folder, *ais);
  if (!state.ais) state.ais = std::make_shared<AisState>(*ais);
  return {};
}

std::string setup_failure_text(std::string_view error) {
  return "Failed to setup app: error encountered during setup hook: " + std::string(error);
}

}  // namespace pelora
