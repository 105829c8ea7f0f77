/*
 * Builds the JSON text of the history answers by appending to one string from start to end. The
 * object writers and the array helper share that string, so the order of calls is the order of the
 * output, and a nested value must be complete before its parent is closed.
 */
#include "app/ais/ais_history_replies.h"

#include "app/lib/replies/json_writer.h"
#include "app/lib/replies/vessel_position_reply.h"

namespace pelora {
namespace {

// The write callback must append exactly one JSON value per item, since only the brackets and
// commas are added here. Items 7 and 9 give [7,9]; an empty list gives [].
template <typename Item, typename Write>
void append_array(std::string& out, const std::vector<Item>& items, Write write) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    write(items[i], out);
  }
  out += ']';
}

void write_summary(const VesselSummary& summary, std::string& out) {
  reply::ObjectWriter(out)
      .integer("mmsi", summary.mmsi)
      .text("name", summary.name)
      .boolean("isOwn", summary.is_own)
      .text("shipClass", summary.ship_class)
      .integer("sampleCount", summary.sample_count)
      .text("firstAt", summary.first_at)
      .text("lastAt", summary.last_at)
      .number("lat", summary.lat)
      .number("lon", summary.lon)
      .number("cog", summary.cog)
      .number("sog", summary.sog)
      .close();
}

void write_sample(const TrackSample& sample, std::string& out) {
  reply::ObjectWriter(out)
      .text("sampledAt", sample.sampled_at)
      .number("lat", sample.lat)
      .number("lon", sample.lon)
      .number("cog", sample.cog)
      .number("sog", sample.sog)
      .close();
}

void write_track(const VesselTrack& track, std::string& out) {
  // The writer is kept in a variable because key leaves the object waiting for a value, which
  // append_array puts straight into the same string; close must come after it.
  reply::ObjectWriter object(out);
  object.integer("mmsi", track.mmsi).text("name", track.name).boolean("isOwn", track.is_own).key("samples");
  append_array(out, track.samples, write_sample);
  object.close();
}

}  // namespace

std::string nmea_import_json(const NmeaImportResult& result) {
  std::string out;
  reply::ObjectWriter(out)
      .integer("lines", result.lines)
      .integer("decoded", result.decoded)
      .integer("samplesStored", result.samples_stored)
      .integer("ignored", result.ignored)
      .close();
  return out;
}

std::string demo_seed_json(const DemoSeedResult& result) {
  std::string out;
  reply::ObjectWriter object(out);
  object.text("from", result.from).text("to", result.to).integer("ownMmsi", result.own_mmsi).key("mmsi");
  append_array(out, result.mmsi,
               [](std::uint32_t mmsi, std::string& text) { reply::append_integer(text, std::uint64_t{mmsi}); });
  object.close();
  return out;
}

std::string live_snapshot_json(const LiveSnapshot& snapshot) {
  std::string out;
  // This is an estimate to spare reallocations, not a limit: 10 targets reserve 2816 bytes, and
  // longer text still grows the string.
  out.reserve(256 + snapshot.targets.size() * 256);
  reply::ObjectWriter object(out);
  object.text("at", snapshot.at).key("own");
  if (snapshot.own) {
    serialize_vessel_position(*snapshot.own, out);
  } else {
    out += "null";
  }
  object.key("targets");
  append_array(out, snapshot.targets, serialize_vessel_position);
  object.close();
  return out;
}

std::string vessel_summaries_json(const std::vector<VesselSummary>& summaries) {
  std::string out;
  out.reserve(2 + summaries.size() * 256);
  append_array(out, summaries, write_summary);
  return out;
}

std::string vessel_tracks_json(const std::vector<VesselTrack>& tracks) {
  std::size_t samples = 0;
  // The samples are counted first so that one reservation can cover all tracks: two tracks with
  // 100 samples in all reserve 2 + 128 + 9600 = 9730 bytes.
  for (const auto& track : tracks) samples += track.samples.size();
  std::string out;
  out.reserve(2 + tracks.size() * 64 + samples * 96);
  append_array(out, tracks, write_track);
  return out;
}

}  // namespace pelora
