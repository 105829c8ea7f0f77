/*
 * Gathers the AIS status from the store's figures, the runtime counters, the store's last write
 * failure and the links' callbacks, then writes it as JSON. If the store's figures cannot be read
 * or the counters cannot be locked, the whole status fails and no partial record is returned.
 */
#include "app/ais/ais_status.h"

#include "app/lib/replies/json_writer.h"
#include "core/store/store_stats.h"

namespace pelora {

Result<AisStatus> read_ais_status(AisState& ais, const LinksIntake& links) {
  auto stats = ais_store_stats(ais.store);
  if (!stats) return fail(std::move(stats).error());
  AisStatus status;
  status.db_path = std::move(stats->db_path);
  status.own_mmsi = stats->own_mmsi;
  status.vessel_count = stats->vessel_count;
  status.sample_count = stats->sample_count;
  status.oldest_sample_at = std::move(stats->oldest_sample_at);
  status.newest_sample_at = std::move(stats->newest_sample_at);

  auto runtime = ais.runtime->lock();
  if (!runtime) return fail(std::move(runtime).error());
  // An unset callback counts as 0 received sentences, because calling an empty std::function would
  // throw.
  const std::uint64_t received = links.sentences_received ? links.sentences_received() : 0;
  status.sentences_ok = received + (*runtime)->sentences_ok;
  status.sentences_ignored = (*runtime)->sentences_ignored;
  // An earlier write failure does not fail the status; it becomes prefixed text in last_error,
  // which stays empty when there is none.
  if (auto failure = ais.store.writes->last_failure()) {
    status.last_error = std::string(kHistoryWriteFailedPrefix) + *failure;
  }
  status.udp_port = links.listening_udp_port ? links.listening_udp_port() : std::nullopt;
  return status;
}

std::string ais_status_json(const AisStatus& status) {
  std::string out;
  reply::ObjectWriter(out)
      .text("dbPath", status.db_path)
      .integer("ownMmsi", status.own_mmsi)
      .integer("vesselCount", status.vessel_count)
      .integer("sampleCount", status.sample_count)
      .text("oldestSampleAt", status.oldest_sample_at)
      .text("newestSampleAt", status.newest_sample_at)
      .integer("sentencesOk", status.sentences_ok)
      .integer("sentencesIgnored", status.sentences_ignored)
      .text("lastError", status.last_error)
      .integer("udpPort", status.udp_port)
      .close();
  return out;
}

}  // namespace pelora
