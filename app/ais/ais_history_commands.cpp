/*
 * Turns page commands on the vessel history into store calls, and their results into JSON answers.
 * A handler obtains its shared state and arguments before it touches the store, so a bad argument
 * changes nothing, and the first step that fails ends the command with its error. Imports add to
 * runtime counters that the status command later reports, while the live view reaches its store
 * through the links handle instead of the AIS state.
 */
#include "app/ais/ais_history_commands.h"

#include "app/ais/ais_history_replies.h"
#include "app/ais/ais_status.h"
#include "app/ais/live_snapshot.h"
#include "app/lib/records/number_lists.h"
#include "app/links/links_handle.h"
#include "app/links/links_status.h"
#include "core/store/ais_state.h"
#include "core/store/demo_fleet.h"
#include "core/store/history_reset.h"
#include "core/store/nmea_import.h"
#include "core/store/own_mmsi.h"
#include "core/store/vessel_history.h"

namespace pelora {
namespace {

// Counts what an import took in, for the AIS status. A poisoned counter lock costs the
// status its figures, not the user the answer of an import that did happen.
void count_import(AisState& ais, const NmeaImportResult& result) {
  // read_ais_status adds these counters to what the links received: with 100 sentences received
  // and an import that decoded 40, the status shows 140.
  auto runtime = ais.runtime->lock();
  if (!runtime) return;
  (*runtime)->sentences_ok += result.decoded;
  (*runtime)->sentences_ignored += result.ignored;
}

}  // namespace

Answer ais_status(AppState& state, const CommandArgs& args) {
  auto ais = args.state(state.ais, "state");
  if (!ais) return Answer::error(ais.error());
  auto links = args.state(state.links, "links");
  if (!links) return Answer::error(links.error());

  LinksManager& manager = *(*links)->manager;
  // The callbacks put off reading the links until read_ais_status calls them under the runtime
  // lock. They hold a reference to the manager, so they are meant for use within this call only.
  const LinksIntake intake{[&manager] { return manager.context().sentences_received.load(); },
                           [&manager] { return listening_udp_port(manager); }};
  auto status = read_ais_status(**ais, intake);
  if (!status) return Answer::error(status.error());
  return Answer::raw(ais_status_json(*status));
}

Answer ingest_nmea(AppState& state, const CommandArgs& args) {
  auto ais = args.state(state.ais, "state");
  if (!ais) return Answer::error(ais.error());
  auto text = args.required("text", read::text);
  if (!text) return Answer::error(text.error());

  // The guard lasts to the end of the function, so count_import takes the runtime lock while the
  // parser lock is still held. Code that needs both must take them in this order, or two threads
  // could deadlock.
  auto parser = (*ais)->parser->lock();
  if (!parser) return Answer::error(parser.error());
  // The clock is passed as a function, not as a time read here, so the import itself decides when
  // to ask it.
  auto imported = import_nmea_text((*ais)->store, **parser, *text, system_now);
  if (!imported) return Answer::error(imported.error());
  // Reached only after a successful import; a failed one leaves the counters as they were.
  count_import(**ais, *imported);
  return Answer::raw(nmea_import_json(*imported));
}

Answer list_vessels(AppState& state, const CommandArgs& args) {
  auto ais = args.state(state.ais, "state");
  if (!ais) return Answer::error(ais.error());
  auto from = args.required("from", read::text);
  if (!from) return Answer::error(from.error());
  auto to = args.required("to", read::text);
  if (!to) return Answer::error(to.error());

  auto summaries = list_vessel_summaries((*ais)->store, *from, *to);
  if (!summaries) return Answer::error(summaries.error());
  return Answer::raw(vessel_summaries_json(*summaries));
}

Answer load_tracks(AppState& state, const CommandArgs& args) {
  auto ais = args.state(state.ais, "state");
  if (!ais) return Answer::error(ais.error());
  auto mmsis = args.required("mmsi", u32_list_from_value);
  if (!mmsis) return Answer::error(mmsis.error());
  auto from = args.required("from", read::text);
  if (!from) return Answer::error(from.error());
  auto to = args.required("to", read::text);
  if (!to) return Answer::error(to.error());

  auto tracks = load_vessel_tracks((*ais)->store, *mmsis, *from, *to);
  if (!tracks) return Answer::error(tracks.error());
  return Answer::raw(vessel_tracks_json(*tracks));
}

Answer set_own_mmsi(AppState& state, const CommandArgs& args) {
  auto ais = args.state(state.ais, "state");
  if (!ais) return Answer::error(ais.error());
  // There are two layers here: the outer result carries a failure to read the argument, while null
  // or an absent argument succeeds with an empty optional that goes on to the store.
  auto mmsi = args.optional("mmsi", read::u32);
  if (!mmsi) return Answer::error(mmsi.error());

  // The links keep no copy to hand it to: the store names the boat's GPS fix by the setting
  // as it writes the fix.
  if (auto stored = store_own_mmsi((*ais)->store, *mmsi); !stored) return Answer::error(stored.error());
  return Answer::null();
}

Answer seed_demo(AppState& state, const CommandArgs& args) {
  auto ais = args.state(state.ais, "state");
  if (!ais) return Answer::error(ais.error());

  auto seeded = seed_demo_fleet((*ais)->store, system_now());
  if (!seeded) return Answer::error(seeded.error());
  return Answer::raw(demo_seed_json(*seeded));
}

Answer clear_history(AppState& state, const CommandArgs& args) {
  auto ais = args.state(state.ais, "state");
  if (!ais) return Answer::error(ais.error());

  if (auto cleared = clear_vessel_history((*ais)->store); !cleared) return Answer::error(cleared.error());
  return Answer::null();
}

Answer ais_live(AppState& state, const CommandArgs& args) {
  auto links = args.state(state.links, "links");
  if (!links) return Answer::error(links.error());
  // An absent age is passed on empty; live_window turns it into the default window.
  auto max_age = args.optional("maxAgeMinutes", read::number);
  if (!max_age) return Answer::error(max_age.error());

  auto snapshot = take_live_snapshot((*links)->manager->context().store, system_now(), *max_age);
  if (!snapshot) return Answer::error(snapshot.error());
  return Answer::raw(live_snapshot_json(*snapshot));
}

}  // namespace pelora
