#include "app/assistant/turn_input.h"

#include <algorithm>

#include "app/assistant/tool_arguments.h"
#include "core/base/unicode_text.h"

namespace pelora {

namespace {

void write_shortened(const Json& value, std::string& out) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    std::string kept;
    push_first_chars(kept, text, kShortenedTextChars);
    if (kept.size() < text.size()) kept += "…";
    out += to_json_text(Json(std::move(kept)));
  } else if (value.is_array()) {
    out += '[';
    for (auto element = value.begin(); element != value.end(); ++element) {
      if (element != value.begin()) out += ',';
      write_shortened(*element, out);
    }
    out += ']';
  } else if (value.is_object()) {
    out += '{';
    for (auto member = value.begin(); member != value.end(); ++member) {
      if (member != value.begin()) out += ',';
      out += to_json_text(Json(member.key()));
      out += ':';
      write_shortened(member.value(), out);
    }
    out += '}';
  } else {
    out += to_json_text(value);
  }
}

const std::string* string_member(const Json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  if (found == value.end() || !found->is_string()) return nullptr;
  return &found->get_ref<const std::string&>();
}

}  // namespace

std::string shortened_json_text(const Json& value) {
  std::string out;
  write_shortened(value, out);
  return out;
}

Json left_out_output_item(std::string call_id, std::string_view note) {
  return {{"type", "function_call_output"},
          {"call_id", std::move(call_id)},
          {"output", to_json_text(Json{{"left_out", std::string(note)}})}};
}

namespace {

// What the left-out text takes in the request in place of an output: an output that
// takes no more gains nothing by going.
std::size_t left_out_bytes() {
  static const std::size_t bytes = to_json_text(left_out_output_item("")["output"]).size();
  return bytes;
}

}  // namespace

TurnInput::Budget TurnInput::budget_of(Kind kind) {
  switch (kind) {
    case Kind::carried:
    case Kind::call:
      return Budget::items;
    case Kind::output:
    case Kind::error_output:
      return Budget::outputs;
    case Kind::own:
    case Kind::history:
      break;
  }
  return Budget::none;
}

void TurnInput::add(std::string text, Kind kind, std::size_t held) {
  text_bytes_ += text.size();
  held_[static_cast<std::size_t>(budget_of(kind))] += held;
  items_.push_back({std::move(text), kind, held});
}

void TurnInput::replace(Item& item, std::string text, std::size_t held) {
  std::size_t& budget = held_[static_cast<std::size_t>(budget_of(item.kind))];
  text_bytes_ = text_bytes_ - item.text.size() + text.size();
  budget = budget - item.held + held;
  item.text = std::move(text);
  item.held = held;
}

void TurnInput::push(const Json& item) {
  add(to_json_text(item), Kind::own, 0);
  hold(item);
}

void TurnInput::push_history(const Json& item) {
  add(to_json_text(item), Kind::history, 0);
  hold(item);
}

void TurnInput::push_carried(const Json& item) {
  std::string text = to_json_text(item);
  const std::size_t held = text.size();
  add(std::move(text), Kind::carried, held);
  hold(item);
}

void TurnInput::push_call(const Json& call) {
  const std::string* arguments = string_member(call, "arguments");
  if (arguments == nullptr) {
    push(call);
    return;
  }
  add(to_json_text(call), Kind::call, to_json_text(Json(*arguments)).size());
  hold(call);
}

bool TurnInput::add_output(const Json& item, Kind kind) {
  const std::string* output = string_member(item, "output");
  if (output == nullptr || string_member(item, "call_id") == nullptr) return false;
  add(to_json_text(item), kind, to_json_text(Json(*output)).size());
  return true;
}

void TurnInput::push_output(const Json& item) {
  if (!add_output(item, Kind::output)) {
    push(item);
    return;
  }
  // Past what the failures and small outputs beside it leave of the budget, it gives way
  // itself: the outputs before it would go for nothing, it would still not fit, and the
  // model, told to call it again, would do so every round.
  Item& newest = items_.back();
  if (too_large_to_carry(newest)) {
    shorten(newest, &item);
    if (too_large_to_carry(newest)) leave_out_output(newest, &item, kOutputTooLarge);
  }
  hold(item);
}

void TurnInput::push_error_output(const Json& item) {
  if (!add_output(item, Kind::error_output)) {
    push(item);
    return;
  }
  if (items_.back().held > kMaxErrorOutputBytes) shorten(items_.back(), &item);
  hold(item);
}

bool TurnInput::too_large_to_carry(const Item& output) const {
  std::size_t staying = 0;
  for (const Item& item : items_) {
    if (&item == &output) continue;
    if (item.kind == Kind::error_output || (item.kind == Kind::output && item.held <= left_out_bytes())) {
      staying += item.held;
    }
  }
  return output.held > kCarriedOutputBudget - std::min(staying, kCarriedOutputBudget);
}

const Json& TurnInput::value_of(const Item& item, const Json* last, Json& read) const {
  if (last != nullptr && &item == &items_.back()) return *last;
  read = parse_json_text(item.text);
  return read;
}

void TurnInput::shorten(Item& item, const Json* last) {
  item.shortened = true;
  Json read;
  const Json& value = value_of(item, last, read);
  if (value.is_discarded()) return;
  if (item.kind == Kind::output || item.kind == Kind::error_output) {
    shorten_output(item, value);
    return;
  }
  if (item.kind == Kind::call) {
    // The arguments as the tool read them ({} for a text that is no object), so the
    // model still sees what it asked, in a text every gateway reads as an object.
    Json call = value;
    Json arguments(shortened_json_text(call_arguments(call)));
    const std::size_t held = to_json_text(arguments).size();
    call["arguments"] = std::move(arguments);
    replace(item, to_json_text(call), held);
    return;
  }
  // An item of the model, or a message of the history. Every item kept whole before
  // this one came fits in its budget, so reading it back costs little; the one that
  // just came may be MiBs and is not read again.
  std::string shortened = shortened_json_text(value);
  const std::size_t held = item.kind == Kind::carried ? shortened.size() : 0;
  replace(item, std::move(shortened), held);
}

// The output as the tool gave it, every text cut (a failure's message too, so it stays a
// failure); the call id stays, so it still pairs.
void TurnInput::shorten_output(Item& item, const Json& value) {
  const std::string* call_id = string_member(value, "call_id");
  const std::string* output = string_member(value, "output");
  if (call_id == nullptr || output == nullptr) return;
  const Json parsed = parse_json_text(*output);
  if (parsed.is_discarded()) return;
  Json shortened(shortened_json_text(parsed));
  const std::size_t held = to_json_text(shortened).size();
  replace(item,
          to_json_text(Json{{"type", "function_call_output"}, {"call_id", *call_id}, {"output", std::move(shortened)}}),
          held);
}

// The call still goes back, so that its output pairs with it; only what it asked goes.
void TurnInput::empty_arguments(Item& item, const Json* last) {
  Json read;
  Json call = value_of(item, last, read);
  if (call.is_discarded()) return;
  call["arguments"] = "{}";
  replace(item, to_json_text(call), 0);
  item.kind = Kind::own;
}

void TurnInput::leave_out_output(Item& item, const Json* last, std::string_view note) {
  Json read;
  const std::string* call_id = string_member(value_of(item, last, read), "call_id");
  if (call_id == nullptr) return;
  replace(item, to_json_text(left_out_output_item(*call_id, note)), 0);
  item.kind = Kind::own;
}

void TurnInput::hold(const Json& newest) {
  const Json* last = &newest;
  hold_to_budget(Budget::items, kCarriedItemBudget, last);
  hold_to_budget(Budget::outputs, kCarriedOutputBudget, last);
  hold_to_room(last);
}

void TurnInput::hold_to_budget(Budget budget, std::size_t limit, const Json*& last) {
  const std::size_t& held = held_[static_cast<std::size_t>(budget)];
  // A failure keeps its text: it was brought within its own bound as it came.
  const auto gives_way = [&](const Item& item) {
    return budget_of(item.kind) == budget && item.kind != Kind::error_output;
  };
  for (Item& item : items_) {
    if (held <= limit) return;
    if (gives_way(item) && !item.shortened) shorten(item, last);
  }
  // Items whose bulk is not in long texts (thousands of short ones, or long keys).
  if (held <= limit) return;
  bring_to_least([&](const Item& item) { return held > limit && gives_way(item); }, last);
}

void TurnInput::hold_to_room(const Json*& last) {
  if (json_text_bytes() <= room_) return;
  bring_to_least([&](const Item&) { return json_text_bytes() > room_; }, last);
  for (Item& item : items_) {
    if (json_text_bytes() <= room_) return;
    if (item.kind == Kind::history && !item.shortened) shorten(item, last);
  }
}

void TurnInput::bring_to_least(const std::function<bool(const Item&)>& reduce, const Json*& last) {
  std::vector<Item> kept;
  kept.reserve(items_.size());
  for (Item& item : items_) {
    if (budget_of(item.kind) != Budget::none && reduce(item)) {
      if (item.kind == Kind::carried) {
        held_[static_cast<std::size_t>(Budget::items)] -= item.held;
        text_bytes_ -= item.text.size();
        if (&item == &items_.back()) last = nullptr;
        continue;
      }
      if (item.kind == Kind::call) {
        empty_arguments(item, last);
      } else if (item.kind == Kind::output && item.held > left_out_bytes()) {
        // Given way to a failure that came after it, it would not fit when called again.
        leave_out_output(item, last, too_large_to_carry(item) ? kOutputTooLarge : kOutputLeftOut);
      } else if (item.kind == Kind::error_output && !item.shortened) {
        shorten(item, last);
      }
    }
    kept.push_back(std::move(item));
  }
  items_ = std::move(kept);
}

void TurnInput::write_json_text(std::string& out) const {
  out.reserve(out.size() + json_text_bytes());
  out += '[';
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) out += ',';
    out += items_[i].text;
  }
  out += ']';
}

std::size_t TurnInput::json_text_bytes() const {
  const std::size_t commas = items_.empty() ? 0 : items_.size() - 1;
  return text_bytes_ + commas + 2;
}

}  // namespace pelora
