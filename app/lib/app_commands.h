// The application's own commands: which build this is, quitting, and opening pages of
// the maker's site and of the official fishing-regulation sites in the user's browser.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/base/result.h"
#include "core/command/command.h"

namespace pelora {

// AppRelease: {name, version, identifier, channel, update: null}, fixed at build time.
Answer app_release(AppState& state, const CommandArgs& args);

// Answers null; the process then ends with status 0 from the event loop.
Answer app_quit(AppState& state, const CommandArgs& args);

// `url`: an https address of the maker's domain or a subdomain; else
// "This address cannot be opened".
Answer open_external(AppState& state, const CommandArgs& args);

// `url`: an https page on one of the regulation hosts, default port only; else
// "Unknown fishing regulation source".
Answer open_fishing_zone_source(AppState& state, const CommandArgs& args);

// What `open_external` does once it has its `url`: checks it as the command does and
// opens the normalized address. The web view hands the links it refuses to follow here.
Status open_maker_address(std::string_view url);

// Build settings (PELORA_MAKER_DOMAIN, PELORA_REGULATION_HOSTS).
std::string_view maker_domain();
std::span<const std::string_view> regulation_hosts();

// Starts the browser on an already checked, normalized address without waiting for it;
// the failure is the system's text.
Status open_with_system_handler(const std::string& address);

}  // namespace pelora
