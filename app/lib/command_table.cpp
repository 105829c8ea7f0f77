#include "app/lib/command_table.h"

#include "app/account/account_commands.h"
#include "app/account/registration_commands.h"
#include "app/ais/ais_history_commands.h"
#include "app/assistant/chat_history_commands.h"
#include "app/assistant/spot_list_command.h"
#include "app/lib/app_commands.h"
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
    {"set_own_mmsi", CommandMode::sync, set_own_mmsi},
    {"seed_demo", CommandMode::sync, seed_demo},
    {"clear_history", CommandMode::sync, clear_history},
    {"ais_live", CommandMode::sync, ais_live},
    {"update_check", CommandMode::async, update_check},
    {"update_install", CommandMode::async, update_install},
};

constexpr CommandIndex kIndex(kRows);

}  // namespace

const CommandRow* find_command(std::string_view name) noexcept { return kIndex.find(name); }

std::span<const CommandRow> command_table() noexcept { return kIndex.rows(); }

}  // namespace pelora
