/*
 * Looks things up in JSON by key or by slash-separated path, and rounds numbers and shortens lists
 * before they go back to the model. Path reads all go through value_at, which takes each step with
 * member_of, so a wrong shape at any depth ends as a null pointer that copied_at turns into null
 * and array_at into an empty array.
 */
#include "app/assistant/tool_json.h"

#include <cmath>

#include "core/base/number_text.h"

namespace pelora {
namespace {

const Json kNull;
// Has static lifetime because array_at hands out a reference to it.
const Json kEmptyArray = Json::array();

}  // namespace

// For "/summary/headline_en" the first pass looks up "summary" and leaves "/headline_en". An empty
// pointer gives the value itself. The first character is dropped unread, so a pointer must start
// with "/". Array indexes and "~" escapes are not understood.
const Json* value_at(const Json& value, std::string_view pointer) {
  const Json* at = &value;
  while (!pointer.empty()) {
    pointer.remove_prefix(1);  // the "/" before each key
    const std::size_t end = pointer.find('/');
    at = member_of(*at, pointer.substr(0, end));
    if (at == nullptr) return nullptr;
    pointer = end == std::string_view::npos ? std::string_view() : pointer.substr(end);
  }
  return at;
}

Json copied_at(const Json& value, std::string_view pointer) {
  const Json* at = value_at(value, pointer);
  return at != nullptr ? *at : kNull;
}

const Json* member_of(const Json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

// The reference points into `value` when the array is found, so it must not outlive it.
const Json& array_at(const Json& value, std::string_view pointer) {
  const Json* at = value_at(value, pointer);
  return at != nullptr && at->is_array() ? *at : kEmptyArray;
}

bool has_positive_count(const Json& stats) {
  const Json* count = member_of(stats, "count");
  if (count == nullptr) return false;
  // Unsigned counts are read as unsigned, since one above the signed 64-bit maximum would not fit
  // the read below. A count of 3.0 is a floating-point number and gives false.
  if (count->is_number_unsigned()) return count->get<std::uint64_t>() > 0;
  return count->is_number_integer() && count->get<std::int64_t>() > 0;
}

Json rounded_number(const Json* value, int places) {
  if (value == nullptr || !value->is_number()) return nullptr;
  return rounded_number(value->get<double>(), places);
}

Json rounded_number(double value, int places) {
  const double rounded = round_half_away(value, places);
  // Checked after rounding, so a result that overflowed is caught as well as a non-finite input.
  if (!std::isfinite(rounded)) return nullptr;
  return rounded;
}

void keep_first(Json& list, std::size_t limit, std::string_view what, std::vector<std::string>& left_out) {
  if (!list.is_array() || list.size() <= limit) return;
  // Taken before the erase, while the list still has its full size: 42 items with a limit of 30
  // give 12.
  const std::size_t cut = list.size() - limit;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(limit), list.end());
  left_out.push_back(left_out_sentence(cut, what, limit));
}

std::string left_out_sentence(std::size_t cut, std::string_view what, std::size_t limit) {
  return std::to_string(cut) + " more " + std::string(what) + " left out (at most " + std::to_string(limit) +
         " are listed)";
}

}  // namespace pelora
