#include "app/assistant/turn_input.h"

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

}  // namespace

std::string shortened_json_text(const Json& value) {
  std::string out;
  write_shortened(value, out);
  return out;
}

void TurnInput::add(std::string text, Kind kind, std::size_t held) {
  text_bytes_ += text.size();
  carried_bytes_ += held;
  items_.push_back({std::move(text), kind, held});
}

void TurnInput::replace(Item& item, std::string text, std::size_t held) {
  text_bytes_ = text_bytes_ - item.text.size() + text.size();
  carried_bytes_ = carried_bytes_ - item.held + held;
  item.text = std::move(text);
  item.held = held;
}

void TurnInput::push(const Json& item) { add(to_json_text(item), Kind::own, 0); }

void TurnInput::push_carried(const Json& item) {
  std::string text = to_json_text(item);
  const std::size_t held = text.size();
  add(std::move(text), Kind::carried, held);
  hold_to_budget(item);
}

void TurnInput::push_call(const Json& call) {
  const auto arguments = call.is_object() ? call.find("arguments") : call.end();
  if (arguments == call.end() || !arguments->is_string()) {
    push(call);
    return;
  }
  add(to_json_text(call), Kind::call, to_json_text(*arguments).size());
  hold_to_budget(call);
}

Json TurnInput::value_of(const Item& item, const Json& newest) const {
  if (&item == &items_.back()) return newest;
  return parse_json_text(item.text);
}

void TurnInput::shorten(Item& item, const Json& newest) {
  item.shortened = true;
  if (item.kind == Kind::call) {
    // The arguments as the tool read them ({} for a text that is no object), so the
    // model still sees what it asked, in a text every gateway reads as an object.
    Json call = value_of(item, newest);
    if (call.is_discarded()) return;
    Json arguments(shortened_json_text(call_arguments(call)));
    const std::size_t held = to_json_text(arguments).size();
    call["arguments"] = std::move(arguments);
    replace(item, to_json_text(call), held);
    return;
  }
  // Every item kept whole before this one came fits in the budget, so reading it back
  // costs little; the one that just came may be MiBs and is not read again.
  std::string shortened;
  if (&item == &items_.back()) {
    shortened = shortened_json_text(newest);
  } else {
    const Json value = parse_json_text(item.text);
    if (value.is_discarded()) return;
    shortened = shortened_json_text(value);
  }
  const std::size_t held = shortened.size();
  replace(item, std::move(shortened), held);
}

// The call still goes back, so that its output pairs with it; only what it asked goes.
void TurnInput::empty_arguments(Item& item, const Json& newest) {
  Json call = value_of(item, newest);
  if (call.is_discarded()) return;
  call["arguments"] = "{}";
  replace(item, to_json_text(call), 0);
  item.kind = Kind::own;
}

void TurnInput::hold_to_budget(const Json& newest) {
  for (Item& item : items_) {
    if (carried_bytes_ <= kCarriedItemBudget) return;
    if (item.kind != Kind::own && !item.shortened) shorten(item, newest);
  }
  // Items whose bulk is not in long texts (thousands of short ones, or long keys).
  if (carried_bytes_ <= kCarriedItemBudget) return;
  std::vector<Item> kept;
  kept.reserve(items_.size());
  for (Item& item : items_) {
    if (carried_bytes_ > kCarriedItemBudget && item.kind == Kind::carried) {
      carried_bytes_ -= item.held;
      text_bytes_ -= item.text.size();
      continue;
    }
    if (carried_bytes_ > kCarriedItemBudget && item.kind == Kind::call) empty_arguments(item, newest);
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
