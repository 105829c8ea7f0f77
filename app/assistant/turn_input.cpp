#include "app/assistant/turn_input.h"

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

void TurnInput::push(const Json& item) {
  items_.push_back({to_json_text(item)});
  text_bytes_ += items_.back().text.size();
}

void TurnInput::push_carried(const Json& item) {
  items_.push_back({to_json_text(item), true});
  text_bytes_ += items_.back().text.size();
  carried_bytes_ += items_.back().text.size();
  hold_to_budget(item);
}

void TurnInput::hold_to_budget(const Json& newest) {
  for (Item& item : items_) {
    if (carried_bytes_ <= kCarriedItemBudget) return;
    if (!item.carried || item.shortened) continue;
    item.shortened = true;
    // Every item kept whole before this one came fits in the budget, so reading it back
    // costs little; the one that just came may be MiBs and is not read again.
    std::string shortened;
    if (&item == &items_.back()) {
      shortened = shortened_json_text(newest);
    } else {
      const Json value = parse_json_text(item.text);
      if (value.is_discarded()) continue;
      shortened = shortened_json_text(value);
    }
    carried_bytes_ -= item.text.size();
    text_bytes_ -= item.text.size();
    item.text = std::move(shortened);
    carried_bytes_ += item.text.size();
    text_bytes_ += item.text.size();
  }
  // Items whose bulk is not in long texts (thousands of short ones, or long keys).
  if (carried_bytes_ <= kCarriedItemBudget) return;
  std::vector<Item> kept;
  kept.reserve(items_.size());
  for (Item& item : items_) {
    if (item.carried && carried_bytes_ > kCarriedItemBudget) {
      carried_bytes_ -= item.text.size();
      text_bytes_ -= item.text.size();
      continue;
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
