// The conversation input of one turn as every request sends it: each item kept as the
// JSON text it goes out as, so that a request is written from these texts and nothing
// is built again, and the items the model sent that are not calls (its messages,
// reasoning and anything else) held to one budget for the whole turn.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json_text.h"

namespace pelora {

// What the items of the model that are not calls may take of every request, all rounds
// of the turn together. A turn streams at most 256 KiB of answer and reasoning text
// (`kMaxTurnTextBytes`), and the items repeat that text beside a few opaque members of a
// few KiB, so an honest gateway stays well inside this; a gateway that sends MiBs beside
// its calls would otherwise have each of up to eight requests resend all of them over a
// boat's satellite link (24 MiB in the eighth alone, 108 MiB in the turn).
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
  // An item of the turn's own making (context, history, question, a call as carried, a
  // call's output): sent as it is in every later request.
  void push(const Json& item);

  // An item of the model's output that is not a call. While the model's items together
  // take more than `kCarriedItemBudget`, the texts of the oldest not yet shortened are
  // shortened; when all are and they still take more, the oldest are left out.
  void push_carried(const Json& item);

  // The input as the request's "input" member: "[" the items' texts joined by "," "]".
  void write_json_text(std::string& out) const;
  std::size_t json_text_bytes() const;

  std::size_t size() const { return items_.size(); }
  const std::string& item_text(std::size_t index) const { return items_[index].text; }
  std::size_t carried_bytes() const { return carried_bytes_; }

 private:
  struct Item {
    std::string text;
    bool carried = false;    // sent by the model, held to the budget
    bool shortened = false;  // its texts are shortened already
  };

  // `newest` is the last item as a value, so it is not read back from its text.
  void hold_to_budget(const Json& newest);

  std::vector<Item> items_;
  std::size_t carried_bytes_ = 0;
  std::size_t text_bytes_ = 0;  // of all items' texts
};

}  // namespace pelora
