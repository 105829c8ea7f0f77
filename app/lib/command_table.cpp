/*
 * Binds the name of each command the page can send to the function that answers it and to the way
 * that function runs. The rows and the index over them are constants, so lookups share no changing
 * state and need no set-up call. The mode belongs to the command and not to its area: reading the
 * links' status is `sync`, while scanning or restarting them is `blocking`. Only `assistant_chat`
 * has a fourth entry, an admission step that runs at dispatch, before the body waits for a thread,
 * so that what it sets up is already there for commands sent after it.
 */
#include "app/lib/command_table.h"

#include "app/account/account_commands.h"
#include "app/account/registration_commands.h"
#include "app/account/saved_zones.h"
#include "app/ais/ais_history_commands.h"
#include "app/assistant/assistant_commands.h"
#include "app/assistant/chat_history_commands.h"
#include "app/assistant/guide_commands.h"
#include "app/assistant/spot_commands.h"
#include "app/lib/app_commands.h"
#include "app/links/links_commands.h"
#include "app/map/basemap_style.h"
#include "app/map/map_data_host.h"
#include "app/map/weather_service.h"
#include "app/proxy/desktop_api.h"
#include "app/proxy/desktop_login.h"
#include "app/proxy/pelora_api.h"
#include "app/update/update_commands.h"

namespace pelora {
namespace {

// One row per command: {exact name, how it runs, body}. A command joins the table when
// its body exists; the length index below follows the rows by itself.
constexpr CommandRow kRows[] = {
    {"app_release", CommandMode::sync, app_release},
    {"app_quit", CommandMode::sync, app_quit},
    {"open_external", CommandMode::sync, open_external},
    {"open_fishing_zone_source", CommandMode::sync, open_fishing_zone_source},
    {"spots_list", CommandMode::sync, spots_list},
    {"chat_rename", CommandMode::sync, chat_rename},
    {"chat_delete", CommandMode::sync, chat_delete},
    {"chat_truncate", CommandMode::sync, chat_truncate},
    {"chat_list", CommandMode::sync, chat_list},
    {"chat_get", CommandMode::sync, chat_get},
    {"spots_create", CommandMode::sync, spots_create},
    {"spots_update", CommandMode::sync, spots_update},
    {"spots_delete", CommandMode::sync, spots_delete},
    {"own_vessel_position", CommandMode::sync, own_vessel_position},
    {"pelora_session", CommandMode::async, pelora_session},
    {"pelora_login", CommandMode::async, pelora_login},
    {"pelora_logout", CommandMode::async, pelora_logout},
    {"pelora_change_password", CommandMode::async, pelora_change_password},
    {"pelora_public_catalog", CommandMode::async, pelora_public_catalog},
    {"pelora_register", CommandMode::async, pelora_register},
    {"pelora_register_resend", CommandMode::async, pelora_register_resend},
    {"pelora_register_verify", CommandMode::async, pelora_register_verify},
    {"ingest_nmea", CommandMode::sync, ingest_nmea},
    {"list_vessels", CommandMode::sync, list_vessels},
    {"load_tracks", CommandMode::sync, load_tracks},
    {"map_data_config", CommandMode::sync, map_data_config},
    {"set_own_mmsi", CommandMode::sync, set_own_mmsi},
    {"seed_demo", CommandMode::sync, seed_demo},
    {"clear_history", CommandMode::sync, clear_history},
    {"ais_live", CommandMode::sync, ais_live},
    {"update_check", CommandMode::async, update_check},
    {"update_install", CommandMode::async, update_install},
    {"pelora_api", CommandMode::async, pelora_api},
    {"desktop_api", CommandMode::async, desktop_api},
    {"desktop_login", CommandMode::async, desktop_login},
    {"pelora_zones_list", CommandMode::async, pelora_zones_list},
    {"pelora_zone_create", CommandMode::async, pelora_zone_create},
    {"pelora_zone_archive", CommandMode::async, pelora_zone_archive},
    {"ais_status", CommandMode::sync, ais_status},
    {"ais_links_status", CommandMode::sync, ais_links_status},
    {"ais_links_get_config", CommandMode::sync, ais_links_get_config},
    {"ais_links_set_config", CommandMode::blocking, ais_links_set_config},
    {"ais_links_scan", CommandMode::blocking, ais_links_scan},
    {"ais_links_restart", CommandMode::blocking, ais_links_restart},
    {"listen_udp", CommandMode::blocking, listen_udp},
    {"stop_udp", CommandMode::blocking, stop_udp},
    {"assistant_chat", CommandMode::async, assistant_chat, admit_assistant_chat},
    {"assistant_status", CommandMode::async, assistant_status},
    {"assistant_cancel", CommandMode::sync, assistant_cancel},
    {"basemap_config", CommandMode::sync, basemap_config},
    {"weather_service_config", CommandMode::sync, weather_service_config},
    {"assistant_set_guide", CommandMode::sync, assistant_set_guide},
};

// Built from `kRows` while compiling, so it has to stand below the table, and a new row needs no
// second edit here. A row's name is the text the page sends, so renaming a function leaves the
// command's name as it was, while changing the string changes what the page must call.
constexpr CommandIndex kIndex(kRows);

}  // namespace

// Gives null for a name without a row, so the caller tests the result before using it. The
// automation commands sit in a table of their own and are not found here, which keeps them out of
// an ordinary start.
const CommandRow* find_command(std::string_view name) noexcept { return kIndex.find(name); }

// A view of the constant rows, not a copy: it stays valid for the life of the program, and callers
// can read the rows but not change them.
std::span<const CommandRow> command_table() noexcept { return kIndex.rows(); }

}  // namespace pelora
