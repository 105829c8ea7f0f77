// Reading the backend's answers for the model and bounding what goes back to it. Members
// are copied as the backend sent them: a missing one becomes null, never an error, so
// an answer of an unexpected shape still gives a record. The values the tools write
// themselves: a number that is not finite becomes null, and a missing optional value too.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json_text.h"

namespace pelora {

inline Json number_or_null(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

inline Json number_or_null(const std::optional<double>& value) {
  return value ? number_or_null(*value) : Json(nullptr);
}

inline Json text_or_null(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

// The value at a JSON pointer ("/summary/headline_en") walked through objects only;
// null when any step is missing or not an object.
const Json* value_at(const Json& value, std::string_view pointer);

// A copy of the value at the pointer, or null.
Json copied_at(const Json& value, std::string_view pointer);

// The member of an object, or null when missing or when `value` is not an object.
const Json* member_of(const Json& value, std::string_view key);

// The array at the pointer, or an empty array.
const Json& array_at(const Json& value, std::string_view pointer);

// Statistics whose `count` is a JSON number written without fraction or exponent,
// above zero: the answer covers at least one cell.
bool has_positive_count(const Json& stats);

// A number rounded half away from zero to `places`; null when it is missing, not a
// number or not finite afterwards.
Json rounded_number(const Json* value, int places);
Json rounded_number(double value, int places);

// Keeps the first `limit` items of a list for the model. When more came, a sentence
// that counts the rest is added to `left_out`: a list cut in silence would read as
// complete.
// "12 more species left out (at most 30 are listed)".
std::string left_out_sentence(std::size_t cut, std::string_view what, std::size_t limit);

void keep_first(Json& list, std::size_t limit, std::string_view what, std::vector<std::string>& left_out);

}  // namespace pelora
