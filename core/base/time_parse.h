// Reading time stamps that come from outside (servers, the page): RFC 3339 date-times
// with any offset and any number of fractional digits.
#pragma once

#include <optional>
#include <string_view>

#include "core/base/result.h"
#include "core/base/timestamp.h"

namespace pelora {

// "2026-12-13T07:46:22Z", "2026-12-13t14:46:22.5+07:00", "2026-12-13 07:46:22-00:30"…
// none for anything else, including impossible dates and times.
std::optional<SystemTime> parse_rfc3339(std::string_view text);

// The same reading, failing with what is wrong with the text: "premature end of input",
// "input contains invalid characters", "input is out of range" or "trailing input".
Result<SystemTime> read_rfc3339(std::string_view text);

}  // namespace pelora
