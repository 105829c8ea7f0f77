// The conversation input of one turn as every request sends it: each item kept as the
// JSON text it goes out as, so that a request is written from these texts and nothing
// is built again, and what the model sent (its messages, reasoning and anything else,
// and the arguments of its calls that ran) held to one budget for the whole turn.
#pragma once

#include <cstddef>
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
// (12 MiB in the eighth alone, 50 MiB in the turn).
//
// With it, what the gateway's answers add to a request is bounded whatever they are:
// this budget, and for each of the at most 7 x 64 calls the rounds before carry
// (`kMaxRoundItems`) its id, name and status within their bounds and its output, one
// short sentence for a call not run. Thirty calls of 60 KiB a round make the eighth
// request 0.6 MiB; sixty-four with the longest ids and names about 1 MiB, and 2.9 MiB
// when those are all control characters (six bytes each in the request).
inline constexpr std::size_t kCarriedItemBudget = 512 * 1024;
// What a shortened text keeps of its start, in characters, before the "…" that stands
// for the rest: enough for the model to know what it had said.
inline constexpr std::size_t kShortenedTextChars = 256;

// The JSON text of `value` with every text longer than `kShortenedTextChars` characters
// cut to its first ones and "…"; members, elements and other values stay as they are,
// so the item keeps the shape the gateway reads. Written as it walks: an item of MiBs
// is never copied.
std::string shortened_json_text(const Json& value);

class TurnInput {
 public:
  // An item of the turn's own making (context, history, question, a call that is not
  // run as carried, a call's output): sent as it is in every later request.
  void push(const Json& item);

  // An item of the model's output that is not a call.
  void push_carried(const Json& item);

  // A call that runs, as carried (`carried_call`): its arguments count against the
  // budget with the model's other items, its call id, name and other members never.
  void push_call(const Json& call);

  // After every push_carried and push_call: while the model's items together take more
  // than `kCarriedItemBudget`, the oldest not yet shortened are shortened: every text of
  // an item, and every text of a call's arguments as its tool read them, to its first
  // `kShortenedTextChars` characters and "…". When all are and they still take more, the
  // oldest items are left out and the oldest calls go back with "{}" as arguments.

  // The input as the request's "input" member: "[" the items' texts joined by "," "]".
  void write_json_text(std::string& out) const;
  std::size_t json_text_bytes() const;

  std::size_t size() const { return items_.size(); }
  const std::string& item_text(std::size_t index) const { return items_[index].text; }
  // What the model's items take against the budget now.
  std::size_t carried_bytes() const { return carried_bytes_; }

 private:
  enum class Kind { own, carried, call };
  struct Item {
    std::string text;
    Kind kind = Kind::own;
    std::size_t held = 0;    // the bytes it takes against the budget
    bool shortened = false;  // its texts are shortened already
  };

  void add(std::string text, Kind kind, std::size_t held);
  void replace(Item& item, std::string text, std::size_t held);
  // `newest` is the last item as a value, so it is not read back from its text.
  void hold_to_budget(const Json& newest);
  // The item as a value: `newest` when it is the last one, else read back from its text.
  Json value_of(const Item& item, const Json& newest) const;
  void shorten(Item& item, const Json& newest);
  void empty_arguments(Item& item, const Json& newest);

  std::vector<Item> items_;
  std::size_t carried_bytes_ = 0;
  std::size_t text_bytes_ = 0;  // of all items' texts
};

}  // namespace pelora
