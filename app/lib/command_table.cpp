#include "app/lib/command_table.h"

#include "app/assistant/chat_history_commands.h"
#include "app/assistant/spot_list_command.h"
#include "app/lib/app_commands.h"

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
};

constexpr CommandIndex kIndex(kRows);

}  // namespace

const CommandRow* find_command(std::string_view name) noexcept { return kIndex.find(name); }

std::span<const CommandRow> command_table() noexcept { return kIndex.rows(); }

}  // namespace pelora
