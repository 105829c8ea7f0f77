// The `input` argument of spots_create and spots_update. Every member may be left out;
// the spot book decides which ones a command needs.
#pragma once

#include "core/base/json_text.h"
#include "core/base/result.h"
#include "core/spots/spot_input.h"

namespace pelora {

// The page's JSON names (`depthM`); a rating must be an integer 0..255. A null note,
// depth or rating asks an update to clear that field.
Result<SpotInput> read_spot_input(const Json& value);

}  // namespace pelora
