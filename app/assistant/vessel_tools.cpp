/*
 * Answers two tool calls from the AIS store: where the own vessel is, and which other vessels lie
 * around a point. Both take the stores from the call's context first and pass a store's error on
 * as their own failure; on success each returns a JSON output with a one-line summary in the
 * context's language. The nearby list turns the allowed age into a cutoff time, reads the live
 * targets with it, then filters by distance, orders, cuts and writes the entries. Nothing is kept
 * between calls.
 */
#include "app/assistant/vessel_tools.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/assistant/assistant_state.h"
#include "app/assistant/tool_json.h"
#include "app/assistant/tool_text.h"
#include "core/base/number_text.h"
#include "core/geo/distance_order.h"
#include "core/geo/sea_geometry.h"
#include "core/store/utc_time.h"
#include "core/store/vessel_positions.h"

namespace pelora {
namespace {

constexpr LocalizedTexts kOwnVesselAt{"Tàu mình tại", "Own vessel at", "เรือของเราอยู่ที่"};

constexpr double kStaleMinutes = 30;
constexpr double kDefaultRadiusNm = 20;
constexpr double kMinRadiusNm = 0.5;
constexpr double kMaxRadiusNm = 200;
constexpr double kDefaultAgeMinutes = 120;
constexpr double kMinAgeMinutes = 1;
constexpr double kMaxAgeMinutes = 10080;  // seven days
constexpr std::uint32_t kTargetsRead = 2000;
// Applied after the ordering by distance, so the cut drops the farthest vessels.
constexpr std::size_t kVesselsListed = 30;

Json nearby_entry(const VesselPosition& target, double distance, double bearing, UiLanguage language) {
  return {{"mmsi", target.mmsi},
          {"name", text_or_null(target.name)},
          {"ship_class", target.ship_class},
          {"lat", number_or_null(target.lat)},
          {"lon", number_or_null(target.lon)},
          {"distance_nm", number_or_null(round_half_away(distance, 2))},
          {"bearing_deg", static_cast<std::int64_t>(round_half_away(bearing, 0))},
          {"bearing_name", std::string(compass_point_name(bearing, language))},
          {"cog_deg", number_or_null(target.cog)},
          {"sog_kn", number_or_null(target.sog)},
          {"position_at", target.position_at}};
}

// `count` is the number of vessels listed, so it stops at `kVesselsListed` however many lie within
// the radius.
std::string nearby_summary(std::size_t count, double radius, UiLanguage language) {
  const std::string n = std::to_string(count);
  const std::string r = shortest_decimal(radius);
  switch (language) {
    case UiLanguage::en:
      return n + " vessels within " + r + " nm";
    case UiLanguage::th:
      return "พบเรือ " + n + " ลำในระยะ " + r + " ไมล์ทะเล";
    case UiLanguage::zh_cn:
      return r + " 海里 内有 " + n + " 艘船";
    case UiLanguage::zh_tw:
      return r + " 海里 內有 " + n + " 艘船";
    case UiLanguage::vi:
      break;
  }
  return n + " tàu trong " + r + " hl";
}

}  // namespace

Result<AssistantState*> tool_stores(const ToolCallContext& context) {
  if (context.assistant == nullptr) return fail("the assistant's stores are not open");
  return context.assistant;
}

// Whole seconds, then minutes to one decimal: 100 s gives 1.7. A time that does not parse gives no
// age, which the caller reports as a null age and not stale.
std::optional<double> position_age_minutes(std::string_view position_at, SystemTime now) {
  auto at = parse_utc_time(position_at);
  if (!at) return std::nullopt;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - *at).count();
  return round_half_away(static_cast<double>(seconds) / 60.0, 1);
}

// The fraction is written with 0, 3, 6 or 9 digits, the fewest of these that lose nothing:
// 250,000,000 ns ends in ".250Z", 1,500,000 ns in ".001500Z", and a whole second has no point at
// all.
std::string live_cutoff_text(SystemTime now, double max_age_minutes) {
  using namespace std::chrono;
  // The age is cut to whole seconds: 1.5 minutes takes 90 s off `now`, whose own fraction of a
  // second stays in the cutoff.
  const SystemTime cutoff = now - seconds(static_cast<std::int64_t>(max_age_minutes * 60));
  const auto day = floor<days>(cutoff);
  const year_month_day date(day);
  // Counting in nanoseconds whatever the clock's tick makes `subseconds()` a nanosecond count,
  // which the digit choice below relies on.
  const hh_mm_ss time(floor<nanoseconds>(cutoff - day));
  const auto nanos = static_cast<long long>(time.subseconds().count());
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02lld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()));
  std::string out = text;
  if (nanos % 1'000'000'000 != 0) {
    int digits = 9;
    long long fraction = nanos;
    if (nanos % 1'000'000 == 0) {
      digits = 3;
      fraction = nanos / 1'000'000;
    } else if (nanos % 1'000 == 0) {
      digits = 6;
      fraction = nanos / 1'000;
    }
    // Padded with zeros to the full width, since 5 ms has to read ".005" and not ".5".
    std::snprintf(text, sizeof text, ".%0*lld", digits, fraction);
    out += text;
  }
  return out + "Z";
}

ToolResult get_own_vessel_position(const ToolCallContext& context, const Json&) {
  auto stores = tool_stores(context);
  if (!stores) return fail(stores.error());
  auto own = own_position_or_error((*stores)->ais, context.language);
  if (!own) return fail(own.error());
  const std::optional<double> age = position_age_minutes(own->position_at, system_now());
  const std::string position = format_position_dm(own->lat, own->lon);
  // Staleness is judged on the rounded age and strictly above the limit: 1802 s rounds to 30.0 and
  // is not stale, 1806 s gives 30.1 and is.
  Json output{{"mmsi", own->mmsi},
              {"name", text_or_null(own->name)},
              {"lat", number_or_null(own->lat)},
              {"lon", number_or_null(own->lon)},
              {"position_dm", position},
              {"cog_deg", number_or_null(own->cog)},
              {"sog_kn", number_or_null(own->sog)},
              {"heading_deg", number_or_null(own->heading)},
              {"nav_status", text_or_null(own->nav_status)},
              {"position_at", own->position_at},
              {"age_minutes", number_or_null(age)},
              {"stale", age.has_value() && *age > kStaleMinutes}};
  return ToolSuccess{std::move(output), kOwnVesselAt.pick(context.language) + " " + position};
}

ToolResult list_nearby_vessels(const ToolCallContext& context, const Json& arguments) {
  auto stores = tool_stores(context);
  if (!stores) return fail(stores.error());
  const AisStore& ais = (*stores)->ais;
  // Values out of range are brought to the nearest bound instead of failing the call: a radius of
  // 500 becomes 200, a missing one 20. The output's `radius_nm` reports the radius really used.
  const double radius =
      std::clamp(number_arg(arguments, "radius_nm").value_or(kDefaultRadiusNm), kMinRadiusNm, kMaxRadiusNm);
  const double max_age =
      std::clamp(number_arg(arguments, "max_age_minutes").value_or(kDefaultAgeMinutes), kMinAgeMinutes, kMaxAgeMinutes);

  // Read even when the call names a centre, because its MMSI also keeps the own vessel out of the
  // list. Having no position is not an error here, only a failed read is.
  auto own = latest_own_vessel_position(ais);
  if (!own) return fail(own.error());
  const std::optional<double> lat = number_arg(arguments, "lat");
  const std::optional<double> lon = number_arg(arguments, "lon");
  LatLon centre;
  // A centre needs both coordinates; with only one of them given, it is ignored and the own
  // vessel's position is used.
  if (lat && lon) {
    centre = {*lat, *lon};
  } else if (*own) {
    centre = {(*own)->lat, (*own)->lon};
  } else {
    return fail("no own-vessel position; pass lat/lon");
  }

  auto targets = list_live_targets(ais, live_cutoff_text(system_now(), max_age), kTargetsRead);
  if (!targets) return fail(targets.error());
  // Points into `targets`, which must stay alive and unchanged until the entries are written.
  std::vector<std::pair<double, const VesselPosition*>> taken;
  for (const VesselPosition& target : *targets) {
    // Either sign is enough: the target's own flag, or the MMSI of the latest own position.
    if (target.is_own || (*own && target.mmsi == (*own)->mmsi)) continue;
    const double distance = great_circle_nm(centre.lat, centre.lon, target.lat, target.lon);
    if (distance <= radius) taken.emplace_back(distance, &target);  // NaN is never taken
  }
  order_by_distance(taken);
  if (taken.size() > kVesselsListed) taken.resize(kVesselsListed);

  Json vessels = Json::array();
  for (const auto& [distance, target] : taken) {
    // Worked out only for the vessels that survived the cut.
    const double bearing = initial_bearing_deg(centre.lat, centre.lon, target->lat, target->lon);
    vessels.push_back(nearby_entry(*target, distance, bearing, context.language));
  }
  // Taken before `vessels` is moved into the output, and needed again for the summary.
  const std::size_t count = vessels.size();
  Json output{{"center", {{"lat", number_or_null(centre.lat)}, {"lon", number_or_null(centre.lon)}}},
              {"radius_nm", radius},
              {"count", count},
              {"vessels", std::move(vessels)}};
  return ToolSuccess{std::move(output), nearby_summary(count, radius, context.language)};
}

}  // namespace pelora
