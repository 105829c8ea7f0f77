// Reading time texts back. The store writes only one form (format_rfc3339_ms) and
// compares times as text, so every time bound from outside is first brought to it.
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/base/timestamp.h"

namespace pelora {

// RFC 3339 with any offset ("2026-01-02T10:00:00+07:00", "…Z", "…t…z", a blank in place
// of "T"). White space around it is ignored, Unicode's included, as pasted text carries
// it. Fails with "invalid time <text>: <reason>", quoting the text as given.
Result<SystemTime> parse_utc_time(std::string_view text);

// The same instant in the stored form: UTC, three fractional digits, "Z".
Result<std::string> normalize_time_text(std::string_view text);

}  // namespace pelora
