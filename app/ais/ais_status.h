// The AIS status record: what the store holds and what the intake took in, the links'
// part (sentences received by the running links and the listening UDP port) included.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/base/result.h"
#include "core/store/ais_state.h"
#include "core/store/own_mmsi.h"

namespace pelora {

struct AisStatus {
  std::string db_path;
  OwnMmsi own_mmsi;
  std::uint32_t vessel_count = 0;
  std::uint32_t sample_count = 0;
  std::optional<std::string> oldest_sample_at;
  std::optional<std::string> newest_sample_at;
  std::uint64_t sentences_ok = 0;  // the links' received sentences plus what imports decoded
  std::uint64_t sentences_ignored = 0;
  std::optional<std::string> last_error;  // the history's last write failure, until a write succeeds
  std::optional<std::uint16_t> udp_port;  // the UDP port a link is listening on
};

// What the links contribute, read while the intake counters are held.
struct LinksIntake {
  std::function<std::uint64_t()> sentences_received;
  std::function<std::optional<std::uint16_t>()> listening_udp_port;
};

// The store's figures first (its lock released again), then the counters under their
// own lock ("AIS runtime lock poisoned"), with the links' part read inside it.
Result<AisStatus> read_ais_status(AisState& ais, const LinksIntake& links);

// {"dbPath","ownMmsi","vesselCount","sampleCount","oldestSampleAt","newestSampleAt",
//  "sentencesOk","sentencesIgnored","lastError","udpPort"}
std::string ais_status_json(const AisStatus& status);

}  // namespace pelora
