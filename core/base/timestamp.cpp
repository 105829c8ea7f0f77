/*
 * Supplies the current time in nanoseconds and writes time points as fixed-width UTC text.
 */
#include "core/base/timestamp.h"

#include <cstdio>

namespace pelora {

SystemTime system_now() {
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

std::string format_rfc3339_ms(SystemTime t) {
  using namespace std::chrono;
  // floor goes towards the past even before 1970, where a plain cast would go towards zero: half a
  // millisecond before the epoch prints as 23:59:59.999.
  const auto ms = floor<milliseconds>(t);
  const auto day = floor<days>(ms);
  const year_month_day ymd{day};
  const hh_mm_ss hms{ms - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
  return text;
}

}  // namespace pelora
