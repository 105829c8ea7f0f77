// The conversation input of one turn as every request sends it: each item kept as the
// JSON text it goes out as, so that a request is written from these texts and nothing
// is built again; what the model sent (its messages, reasoning and anything else, and
// the arguments of its calls that ran) held to one budget for the whole turn, the
// outputs of those calls to another, and the whole request to `kMaxRequestBytes`.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json_text.h"

namespace pelora {

// What the model's items may take of every request, all rounds of the turn together:
// the items that are not calls, and the arguments of the calls that ran. A turn streams
// at most 256 KiB of answer and reasoning text (`kMaxTurnTextBytes`), the items repeat
// that text beside a few opaque members of a few KiB, and a tool's arguments are a few
// KiB (a full chart about 30), so an honest gateway stays well inside this; a gateway
// that sends MiBs beside its calls, or thirty calls of 60 KiB a round, would otherwise
// have each of up to eight requests resend all of them over a boat's satellite link
// (12 MiB in the eighth alone, 50 MiB in the turn). Thirty calls of 60 KiB a round make
// the eighth request 0.6 MiB.
inline constexpr std::size_t kCarriedItemBudget = 512 * 1024;

// What the outputs of the calls that ran may take of every request, all rounds of the
// turn together, as the request writes them (each output a JSON text written again as a
// JSON string). Most tools answer a few KiB; the longest answers are lists and backend
// lookups (100 spots with the longest texts a spot keeps: 0.6 MiB, 1.4 MiB when those
// are control characters; a lookup copies texts of the data server's answer whole). A
// model that asks sixteen such lists in every round would otherwise have every later
// request resend all of them (68 MiB in the eighth). The newest outputs are what the
// model reads next, so the oldest give way first: shortened, then left out. Two kinds are
// never left out: an output no larger than the text that would stand in for it, and a
// failure (`TurnInput::push_error_output`). An output that takes more than those leave of
// this gives way before its elders: shortened, and left out as too large to carry
// (`kOutputTooLarge`) when it still does, since called again it would not fit either.
inline constexpr std::size_t kCarriedOutputBudget = 1024 * 1024;

// What a failure's output may take as the request writes it before its message is
// shortened: far more than any message of the tools' own, which are a line, while a
// failure may repeat what the model or a server sent ("no guide article " and a 64 KiB
// id). Shortened, a failure takes at most 1.8 KiB (256 characters of six-byte escapes,
// escaped again in the output's text). The failures of the sixteen calls each of eight
// rounds runs take at most 512 KiB, so they alone never fill the outputs' budget.
inline constexpr std::size_t kMaxErrorOutputBytes = 4 * 1024;

// No request of a turn is larger than this, whatever the gateway answers. The two
// budgets keep a request near 2 MiB at most beside the context, history and calls; a
// last guard, measured on the input's JSON text as sent, holds the whole request to
// this bound. Past it, the oldest of the model's items, call arguments and outputs go to
// their least (left out, "{}", `kOutputLeftOut`, a failure shortened), then the
// history's messages are shortened, oldest first. What is then left does not reach the
// bound: the context message, the question (8000 characters, 47 KiB when all are
// control characters, six bytes each in the request), the 24 history messages shortened
// (1.6 KiB each), and the calls of seven rounds of at most 64 items (448), each with the
// longest id, item id, name and status, all control characters, and its output at its
// least: 5.8 KiB a call, 2.5 MiB together, and 1.5 KiB more for each of the 112 that
// ran and failed (a failure is shortened, never left out); with the catalogue around
// them 2.8 MiB, which leaves 1.2 MiB for the context message (a few KiB; neither the
// gateway nor the conversation writes it). The turn engine's tests add these up.
inline constexpr std::size_t kMaxRequestBytes = 4 * 1024 * 1024;

// What a shortened text keeps of its start, in characters, before the "…" that stands
// for the rest: enough for the model to know what it had said.
inline constexpr std::size_t kShortenedTextChars = 256;

// What the model reads in place of an output that was left out. The call ran (a saved
// spot is saved), and the model read its output in the round after it, unless the
// round's outputs were too large together.
inline constexpr std::string_view kOutputLeftOut =
    "the call ran; its output is left out to keep the request small; call it again if what it read is still needed";

// What the model reads in place of an output too large to carry even shortened: asked
// the same way, the call would answer the same, so the model is not to ask again.
inline constexpr std::string_view kOutputTooLarge =
    "the call ran; its output was too large to carry in the request, even shortened, so it is left out; calling it "
    "again the same way gives the same output: do not repeat it, ask for less if a smaller answer would do";

// The output item of a call whose output was left out, under the call's id, with the
// text the model reads in its place.
Json left_out_output_item(std::string call_id, std::string_view note = kOutputLeftOut);

// The JSON text of `value` with every text longer than `kShortenedTextChars` characters
// cut to its first ones and "…"; members, elements and other values stay as they are,
// so the item keeps the shape the gateway reads. Written as it walks: an item of MiBs
// is never copied.
std::string shortened_json_text(const Json& value);

class TurnInput {
 public:
  // `room`: what the input's JSON text may take, the bound less what the request
  // writes around the input.
  explicit TurnInput(std::size_t room = kMaxRequestBytes) : room_(room) {}

  // An item of the turn's own making (context, question, a call that is not run as
  // carried and its output): sent as it is in every later request.
  void push(const Json& item);

  // A message of the conversation before the question: sent as it is unless the
  // request would pass its room.
  void push_history(const Json& item);

  // An item of the model's output that is not a call.
  void push_carried(const Json& item);

  // A call that runs, as carried (`carried_call`): its arguments count against the
  // budget with the model's other items, its call id, name and other members never.
  void push_call(const Json& call);

  // The output item of a call that ran: its output counts against the outputs' budget,
  // its call id never.
  void push_output(const Json& item);

  // The output item of a call that ran and failed ({"error": message}): it counts as an
  // output does, but always reaches the model as the failure it is, never left out (a
  // model told only that the call ran takes a spot that was not saved for saved, or asks
  // again every round). One that takes more than `kMaxErrorOutputBytes` goes with its
  // message shortened.
  void push_error_output(const Json& item);

  // After every push, for each budget, while what counts against it takes more: the
  // oldest not yet shortened are shortened (every text of an item, of a call's arguments
  // as its tool read them, or of an output, to its first `kShortenedTextChars`
  // characters and "…"); when all are and they still take more, the oldest items are
  // left out, the oldest calls go back with "{}" as arguments and the oldest outputs as
  // `left_out_output_item`. An output that takes more than what never gives way leaves
  // of the outputs' budget is first brought within that on its own (shortened, else left
  // out with `kOutputTooLarge`), and an older output left out that would not fit there
  // either goes with `kOutputTooLarge` too; failures keep their text under the budget,
  // and an output no larger than the text that would replace it stays. Then, while the input passes its
  // room, the oldest of all of them, regardless of budget, go to their least (a failure
  // shortened), and then the history's messages are shortened, oldest first.

  // The input as the request's "input" member: "[" the items' texts joined by "," "]".
  void write_json_text(std::string& out) const;
  std::size_t json_text_bytes() const;

  std::size_t size() const { return items_.size(); }
  const std::string& item_text(std::size_t index) const { return items_[index].text; }
  // What the model's items take against their budget now.
  std::size_t carried_bytes() const { return held_[static_cast<std::size_t>(Budget::items)]; }
  // What the outputs take against theirs.
  std::size_t output_bytes() const { return held_[static_cast<std::size_t>(Budget::outputs)]; }

 private:
  enum class Kind { own, history, carried, call, output, error_output };
  enum class Budget { none, items, outputs };
  struct Item {
    std::string text;
    Kind kind = Kind::own;
    std::size_t held = 0;    // the bytes it takes against its budget
    bool shortened = false;  // its texts are shortened already
  };

  static Budget budget_of(Kind kind);
  void add(std::string text, Kind kind, std::size_t held);
  // False, and nothing added, for an item whose output or call id is not a text.
  bool add_output(const Json& item, Kind kind);
  void hold(const Json& newest);
  void replace(Item& item, std::string text, std::size_t held);
  // `last` is the last item as a value, so it is not read back from its text; none once
  // that item is left out.
  void hold_to_budget(Budget budget, std::size_t limit, const Json*& last);
  void hold_to_room(const Json*& last);
  // Oldest first, each of the model's items, calls that ran and outputs for which
  // `reduce` holds, brought to its least.
  void bring_to_least(const std::function<bool(const Item&)>& reduce, const Json*& last);
  // The item as a value: `last` when it is the last one, else read back into `read`.
  const Json& value_of(const Item& item, const Json* last, Json& read) const;
  void shorten(Item& item, const Json* last);
  void shorten_output(Item& item, const Json& value);
  void empty_arguments(Item& item, const Json* last);
  void leave_out_output(Item& item, const Json* last, std::string_view note = kOutputLeftOut);
  // Whether the output takes more than the budget leaves beside what never gives way (the
  // failures, and the outputs no larger than the text that would replace them): called
  // again, it would not fit either.
  bool too_large_to_carry(const Item& output) const;

  std::vector<Item> items_;
  std::array<std::size_t, 3> held_{};  // by budget
  std::size_t text_bytes_ = 0;         // of all items' texts
  std::size_t room_;
};

}  // namespace pelora
