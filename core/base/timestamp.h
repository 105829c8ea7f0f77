// The one time-stamp form the application writes: RFC 3339, UTC, three fractional
// digits and "Z". Stores compare times as text, so nothing else may write times.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelora {

using SystemTime = std::chrono::sys_time<std::chrono::nanoseconds>;

// Where "now" comes from; tests inject a fixed or stepping clock.
using Clock = std::function<SystemTime()>;
SystemTime system_now();

// "2026-12-13T07:46:22.123Z"; fractions below a millisecond are cut, never rounded.
std::string format_rfc3339_ms(SystemTime t);

}  // namespace pelora
