#include "core/links/link_lines.h"

#include <cstdlib>
#include <variant>

#include "core/ais/ais_mapping.h"
#include "core/nmea/sentence_classifier.h"
#include "core/nmea/sentence_validator.h"
#include "core/store/target_write_batch.h"

namespace pelora {
namespace {

constexpr auto kOwnWriteInterval = std::chrono::seconds(2);
constexpr auto kFreshMotion = std::chrono::milliseconds(10'000);

// What a batch writes, in the order its lines came.
struct LinkWrite {
  TargetUpdate update;
  bool own_fix = false;  // the boat's GPS: the store names its vessel as it writes it
};

std::optional<double> fresh(const std::optional<std::pair<double, SystemTime>>& value, SystemTime now) {
  if (!value) return std::nullopt;
  const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(now - value->second);
  if (std::llabs(age.count()) > kFreshMotion.count()) return std::nullopt;
  return value->first;
}

void remember(const nmea::GpsUpdate& gps, OwnVesselFix& own, SystemTime now, BatchCounts& counts) {
  if (gps.sog) own.sog = std::pair{*gps.sog, now};
  if (gps.cog) own.cog = std::pair{*gps.cog, now};
  if (gps.heading) own.heading = std::pair{*gps.heading, now};
  if (gps.position) {
    own.position = gps.position;
    own.position_waiting = true;
    ++counts.gps_fixes;
  }
}

// At most one own-vessel write every 2 s; a clock set back does not hold it up.
void write_own_vessel(LinkLineState& state, SystemTime now, std::vector<LinkWrite>& writes) {
  OwnVesselFix& own = state.own;
  if (!own.position_waiting || !own.position) return;
  if (own.last_write && now >= *own.last_write && now - *own.last_write < kOwnWriteInterval) return;
  own.position_waiting = false;
  own.last_write = now;

  // Which vessel the fix is, the store says under its lock (the own-MMSI setting may change
  // while this batch waits for it); the link knows only what the boat's AIS reported.
  const std::uint64_t reported = state.context->learned_own_mmsi.load();
  TargetUpdate update;
  update.lat = own.position->first;
  update.lon = own.position->second;
  update.sog = fresh(own.sog, now);
  update.cog = fresh(own.cog, now);
  update.heading = fresh(own.heading, now);
  update.seen_at = now;
  update.mmsi = reported <= UINT32_MAX ? static_cast<std::uint32_t>(reported) : 0;  // 0: none reported
  writes.push_back(LinkWrite{std::move(update), true});
}

// The batch's updates in one transaction, each credited to the link and standing alone:
// one failing update costs only itself. The text of the last failure, if any.
std::optional<std::string> write_updates(LinkLineState& state, std::vector<LinkWrite>& writes) {
  if (writes.empty()) return std::nullopt;
  auto batch = TargetWriteBatch::open(state.context->store);
  if (!batch) return batch.error();
  std::optional<std::string> failure;
  for (auto& [update, own_fix] : writes) {
    update.source_device_id = state.link->key;
    auto written = own_fix ? batch->upsert_own_fix(std::move(update)) : batch->upsert(std::move(update));
    if (!written) failure = written.error();
  }
  if (auto committed = batch->commit(); !committed) failure = committed.error();
  return failure;
}

}  // namespace

BatchCounts process_lines(LinkLineState& state, const std::vector<std::string>& lines) {
  BatchCounts counts;
  if (lines.empty()) return counts;
  const SystemTime now = state.clock();
  std::vector<LinkWrite> writes;
  for (const auto& line : lines) {
    const auto validated = nmea::validate_sentence(line);
    if (!validated) continue;
    if (validated->checksum == nmea::ChecksumState::bad) {
      ++counts.bad_checksum;
      continue;
    }
    ++counts.sentences;
    const auto event = nmea::classify_sentence(validated->sentence);
    if (const auto* ais_sentence = std::get_if<nmea::AisSentence>(&event)) {
      auto outcome = ais::map_ais_sentence(state.decoder, validated->sentence, ais_sentence->own, now);
      if (std::holds_alternative<ais::AisIgnored>(outcome)) ++counts.ais_messages;
      if (auto* update = std::get_if<TargetUpdate>(&outcome)) {
        ++counts.ais_messages;
        if (ais_sentence->own && update->mmsi != 0) state.context->learned_own_mmsi.store(update->mmsi);
        writes.push_back(LinkWrite{std::move(*update)});
      }
    } else if (const auto* gps = std::get_if<nmea::GpsUpdate>(&event)) {
      remember(*gps, state.own, now, counts);
      write_own_vessel(state, now, writes);
    }
  }
  const std::optional<std::string> failure = write_updates(state, writes);
  if (counts == BatchCounts{} && !failure) return counts;

  state.context->sentences_received.fetch_add(counts.sentences);
  const std::uint64_t second = rate_clock_seconds();
  state.link->with_fields([&](LinkFields& f) {
    f.sentences += counts.sentences;
    f.bad_checksum += counts.bad_checksum;
    f.ais_messages += counts.ais_messages;
    f.gps_fixes += counts.gps_fixes;
    if (counts.sentences > 0) {
      count_rate(f, second, counts.sentences);
      f.last_message_at = now;
    }
    if (failure) f.last_error = std::string(kHistoryWriteFailedPrefix) + *failure;
  });
  return counts;
}

BatchCounts feed_link_bytes(LinkLineState& state, std::string_view bytes) {
  return process_lines(state, nmea::split_lines(state.splitter, bytes));
}

void reset_line_state(LinkLineState& state) {
  state.splitter.reset();
  state.decoder.reset();
}

}  // namespace pelora
