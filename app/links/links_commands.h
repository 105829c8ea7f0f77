// The page's seven commands on the AIS links. The two readers run on the main thread;
// the five that change the running links run on the blocking pool, because saving,
// discovery and network scans take up to seconds.
#pragma once

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

// {} → LinksStatus
Answer ais_links_status(AppState& state, const CommandArgs& args);
// {} → LinksConfig
Answer ais_links_get_config(AppState& state, const CommandArgs& args);
// {config: LinksConfig} → LinksStatus
Answer ais_links_set_config(AppState& state, const CommandArgs& args);
// {} → LinksStatus, after serial discovery and, when switched on, a network scan
Answer ais_links_scan(AppState& state, const CommandArgs& args);
// {id: link key} → LinksStatus
Answer ais_links_restart(AppState& state, const CommandArgs& args);
// {port: u16} → null, once the link listens, fails or 1.5 s have passed
Answer listen_udp(AppState& state, const CommandArgs& args);
// {} → null
Answer stop_udp(AppState& state, const CommandArgs& args);

}  // namespace pelora
