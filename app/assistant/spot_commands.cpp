/*
 * Answers the page's spot commands by passing checked arguments to the spot book and writing the
 * result straight to JSON text. Each command first obtains the assistant state, then reads its
 * arguments, and touches a store only when all of them are valid. The first failure ends the
 * command and its text becomes the error answer.
 */
#include "app/assistant/spot_commands.h"

#include "app/assistant/assistant_state.h"
#include "app/lib/records/spot_input.h"
#include "app/lib/replies/fishing_spot_reply.h"
#include "app/lib/replies/vessel_position_reply.h"
#include "core/spots/spot_book.h"
#include "core/store/vessel_positions.h"

namespace pelora {
namespace {

// Shared ending of create and update, which both give back the stored spot or a failure.
Answer spot_answer(const Result<FishingSpot>& spot) {
  if (!spot) return Answer::error(spot.error());
  std::string out;
  serialize_fishing_spot(*spot, out);
  return Answer::raw(std::move(out));
}

}  // namespace

Answer spots_list(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto spots = list_spots((*assistant)->spots);
  if (!spots) return Answer::error(spots.error());
  // One growing buffer, no JSON tree: a book of 2000 spots stays one allocation chain.
  std::string out;
  out.reserve(128);
  out += '[';
  for (std::size_t i = 0; i < spots->size(); ++i) {
    // The comma goes before every spot but the first, so an empty book gives "[]" and two spots
    // have one comma between them.
    if (i > 0) out += ',';
    serialize_fishing_spot((*spots)[i], out);
  }
  out += ']';
  return Answer::raw(std::move(out));
}

Answer spots_create(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto input = args.required("input", read_spot_input);
  if (!input) return Answer::error(input.error());
  return spot_answer(create_spot((*assistant)->spots, *input));
}

Answer spots_update(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto id = args.required("id", read::i64);
  if (!id) return Answer::error(id.error());
  // Read after the id, so a call with both wrong reports the id.
  auto input = args.required("input", read_spot_input);
  if (!input) return Answer::error(input.error());
  return spot_answer(update_spot((*assistant)->spots, *id, *input));
}

Answer spots_delete(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto id = args.required("id", read::i64);
  if (!id) return Answer::error(id.error());
  auto deleted = delete_spot((*assistant)->spots, *id);
  if (!deleted) return Answer::error(deleted.error());
  // An unknown id is not an error here; only a failing store is.
  return Answer::raw(*deleted ? "true" : "false");
}

Answer own_vessel_position(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto own = latest_own_vessel_position((*assistant)->ais);
  if (!own) return Answer::error(own.error());
  // A missing position is a normal answer for the page, unlike own_position_or_error, which makes
  // it a failure.
  if (!*own) return Answer::null();
  std::string out;
  serialize_vessel_position(**own, out);
  return Answer::raw(std::move(out));
}

}  // namespace pelora
