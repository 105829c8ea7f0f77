// The AIS tab's and the live-target layer's commands on the vessel history. All run on
// the main thread; each obtains its shared states (the AIS state, the links handle),
// reads its page arguments in parameter order and answers its record, or the first
// failure's text.
#pragma once

#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "core/command/command.h"

namespace pelora {

// {} → AisStatus, with what the running links received
Answer ais_status(AppState& state, const CommandArgs& args);
// {text} → NmeaImportResult
Answer ingest_nmea(AppState& state, const CommandArgs& args);
// {from, to} → [VesselSummary]
Answer list_vessels(AppState& state, const CommandArgs& args);
// {mmsi: [u32], from, to} → [VesselTrack]
Answer load_tracks(AppState& state, const CommandArgs& args);
// {mmsi: u32 | null | absent} → null
Answer set_own_mmsi(AppState& state, const CommandArgs& args);
// {} → DemoSeedResult
Answer seed_demo(AppState& state, const CommandArgs& args);
// {} → null
Answer clear_history(AppState& state, const CommandArgs& args);
// {maxAgeMinutes?} → LiveSnapshot
Answer ais_live(AppState& state, const CommandArgs& args);

}  // namespace pelora
