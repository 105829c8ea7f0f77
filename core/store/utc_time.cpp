/*
 * Trims and parses a time text and writes it back in the one stored form; normalize_time_text goes
 * through parse_utc_time, so both give the same error for bad text.
 */
#include "core/store/utc_time.h"

#include "core/base/time_parse.h"
#include "core/base/unicode_text.h"

namespace pelora {

Result<SystemTime> parse_utc_time(std::string_view text) {
  auto parsed = read_rfc3339(trim_white_space(text));
  if (!parsed) return fail("invalid time " + std::string(text) + ": " + parsed.error());
  return *parsed;
}

Result<std::string> normalize_time_text(std::string_view text) {
  auto parsed = parse_utc_time(text);
  if (!parsed) return fail(std::move(parsed).error());
  return format_rfc3339_ms(*parsed);
}

}  // namespace pelora
