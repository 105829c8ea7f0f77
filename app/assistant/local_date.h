// The calendar day on the computer's clock. The map's timeline counts its days in the
// user's local time, so whatever the assistant proposes for it is checked against the
// local date, not the UTC one; tests pin both the instant and the time zone.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace pelora {

using LocalDateSource = std::function<std::chrono::year_month_day()>;

// The calendar day at `now` in the time zone named `zone` (an IANA name such as
// "Asia/Ho_Chi_Minh"); an empty or unknown name means the computer's own time zone.
std::chrono::year_month_day local_date_at(std::chrono::system_clock::time_point now, std::string_view zone = {});

// Today on the computer's clock and in its time zone.
std::chrono::year_month_day local_date_today();

// "YYYY-MM-DD".
std::string date_text(std::chrono::year_month_day date);

}  // namespace pelora
