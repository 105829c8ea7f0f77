// The JSON forms of the AIS history commands' answers: compact, members in declaration
// order, absent values as null.
#pragma once

#include <string>
#include <vector>

#include "app/ais/live_snapshot.h"
#include "core/store/demo_fleet.h"
#include "core/store/nmea_import.h"
#include "core/store/vessel_history.h"

namespace pelora {

// {"lines","decoded","samplesStored","ignored"}
std::string nmea_import_json(const NmeaImportResult& result);
// {"from","to","ownMmsi","mmsi":[…]}
std::string demo_seed_json(const DemoSeedResult& result);
// {"at","own":VesselPosition|null,"targets":[VesselPosition…]}
std::string live_snapshot_json(const LiveSnapshot& snapshot);
// [{"mmsi","name","isOwn","shipClass","sampleCount","firstAt","lastAt","lat","lon","cog","sog"}…]
std::string vessel_summaries_json(const std::vector<VesselSummary>& summaries);
// [{"mmsi","name","isOwn","samples":[{"sampledAt","lat","lon","cog","sog"}…]}…]
std::string vessel_tracks_json(const std::vector<VesselTrack>& tracks);

}  // namespace pelora
