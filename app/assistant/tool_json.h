// The JSON values the assistant's tools write for the model: a number that is not
// finite becomes null, and a missing optional value is null too.
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "core/base/json_text.h"

namespace pelora {

inline Json number_or_null(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

inline Json number_or_null(const std::optional<double>& value) {
  return value ? number_or_null(*value) : Json(nullptr);
}

inline Json text_or_null(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace pelora
