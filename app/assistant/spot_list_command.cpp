#include "app/assistant/spot_list_command.h"

#include "app/assistant/assistant_state.h"
#include "app/lib/replies/fishing_spot_reply.h"
#include "core/spots/spot_list.h"

namespace pelora {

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
    if (i > 0) out += ',';
    serialize_fishing_spot((*spots)[i], out);
  }
  out += ']';
  return Answer::raw(std::move(out));
}

}  // namespace pelora
