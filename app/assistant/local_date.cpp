/*
 * Turns an instant into a calendar day with GLib: the instant becomes a UTC date-time, is
 * converted to the wanted time zone, and its year, month and day are read back as a std::chrono
 * date.
 */
#include "app/assistant/local_date.h"

#include <glib.h>

#include <cstdio>
#include <memory>
#include <string>

namespace pelora {
namespace {

// GLib hands out a counted reference; the deleters give it back on every return path.
struct TimeZoneUnref {
  void operator()(GTimeZone* zone) const { g_time_zone_unref(zone); }
};
struct DateTimeUnref {
  void operator()(GDateTime* time) const { g_date_time_unref(time); }
};

// The name is copied into a std::string because GLib needs a terminated C string. A null zone,
// from an empty or refused name, falls through to the local one.
std::unique_ptr<GTimeZone, TimeZoneUnref> time_zone(std::string_view name) {
  GTimeZone* zone = name.empty() ? nullptr : g_time_zone_new_identifier(std::string(name).c_str());
  return std::unique_ptr<GTimeZone, TimeZoneUnref>(zone != nullptr ? zone : g_time_zone_new_local());
}

}  // namespace

std::chrono::year_month_day local_date_at(std::chrono::system_clock::time_point now, std::string_view zone) {
  // Floor, not truncation: half a second before the epoch gives -1, which still lies in the last
  // day of 1969.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
  const std::unique_ptr<GDateTime, DateTimeUnref> utc(g_date_time_new_from_unix_utc(seconds));
  const auto tz = time_zone(zone);
  const std::unique_ptr<GDateTime, DateTimeUnref> local(utc ? g_date_time_to_timezone(utc.get(), tz.get()) : nullptr);
  // GLib gives null for instants outside its range of years; the UTC day then stands in.
  if (!local) return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(now)};
  return std::chrono::year_month_day{
      std::chrono::year(g_date_time_get_year(local.get())),
      std::chrono::month(static_cast<unsigned>(g_date_time_get_month(local.get()))),
      std::chrono::day(static_cast<unsigned>(g_date_time_get_day_of_month(local.get())))};
}

std::chrono::year_month_day local_date_today() { return local_date_at(std::chrono::system_clock::now()); }

std::string date_text(std::chrono::year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

}  // namespace pelora
