/*
 * Fetches the account's saved zones and reduces each to a small JSON entry, with a one-line
 * summary in the user's language. list_fishing_zones settles sign-in and fetch failures first,
 * then passes the backend's list to fishing_zones_output. The shape of that list is not taken for
 * granted: members are looked up through pointers, and a missing one becomes null or false instead
 * of stopping the list.
 */
#include "app/assistant/saved_zone_tools.h"

#include <variant>

#include "app/account/account_errors.h"
#include "app/account/saved_zones.h"
#include "app/assistant/tool_json.h"
#include "core/base/number_text.h"
#include "core/geo/sea_geometry.h"

namespace pelora {
namespace {

// The pointer refers into `object`, so it is good only while that JSON lives unchanged. A member
// holding JSON null is found and differs from a missing one.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

Json copied_or_null(const Json* value) { return value != nullptr ? *value : Json(nullptr); }

Json zone_centre(const Json& zone) {
  const Json* lat = member(zone, "centroidLat");
  const Json* lon = member(zone, "centroidLon");
  // Half a position is no use, so one missing or non-numeric coordinate makes the whole centre
  // null.
  if (lat == nullptr || lon == nullptr || !lat->is_number() || !lon->is_number()) return nullptr;
  const double la = lat->get<double>();
  const double lo = lon->get<double>();
  // Five decimals of a degree are about a metre of latitude; the degree-minute text is made from
  // the unrounded values.
  return {{"lat", number_or_null(round_half_away(la, 5))},
          {"lon", number_or_null(round_half_away(lo, 5))},
          {"position_dm", format_position_dm(la, lo)}};
}

Json zone_entry(const Json& zone, const std::optional<std::string>& attached_id) {
  const Json* id = member(zone, "id");
  Json id_text = nullptr;
  // The entry's id is text either way: a numeric 17 becomes "17".
  if (id != nullptr) id_text = id->is_string() ? *id : Json(to_json_text(*id));
  const Json* area = member(zone, "areaKm2");
  const Json* summary = member(zone, "latestSummary");
  const Json::json_pointer note_at("/metadata/note");
  // Tested before the read below, because a const lookup by pointer needs the member to exist.
  const bool has_note = zone.is_object() && zone.contains(note_at);
  const bool attached =
      attached_id && id != nullptr && id->is_string() && id->get_ref<const std::string&>() == *attached_id;
  return {{"id", std::move(id_text)},
          {"name", copied_or_null(member(zone, "name"))},
          {"area_km2", area != nullptr && area->is_number() ? number_or_null(round_half_away(area->get<double>(), 1))
                                                            : Json(nullptr)},
          {"centre", zone_centre(zone)},
          {"note", has_note ? zone[note_at] : Json(nullptr)},
          {"updated_at", copied_or_null(member(zone, "updatedAt"))},
          {"has_summary", summary != nullptr && !summary->is_null()},
          {"attached_to_chat", attached}};
}

// Only a saved zone has an id worth matching; a drawn one is not on the account.
std::optional<std::string> attached_zone_id(const MapContext* map) {
  if (map == nullptr || !map->zone || map->zone->drawn) return std::nullopt;
  return map->zone->id;
}

std::string zones_summary(std::size_t count, UiLanguage language) {
  const std::string n = std::to_string(count);
  // Vietnamese leaves the switch for the last return, which also covers a value outside the enum.
  switch (language) {
    case UiLanguage::en:
      return n + " saved zones";
    case UiLanguage::th:
      return "เขตที่บันทึกไว้ " + n + " เขต";
    case UiLanguage::zh_cn:
      return n + " 个已保存的渔区";
    case UiLanguage::zh_tw:
      return n + " 個已儲存的漁區";
    case UiLanguage::vi:
      break;
  }
  return n + " vùng đã lưu";
}

}  // namespace

Json fishing_zones_output(const Json& zones, const std::optional<std::string>& attached_id) {
  Json entries = Json::array();
  if (zones.is_array()) {
    for (const Json& zone : zones) {
      // Checked before adding, so 60 zones give 50 entries and a count of 50. A value that is not
      // an array gives an empty list.
      if (entries.size() == kZonesListed) break;
      entries.push_back(zone_entry(zone, attached_id));
    }
  }
  const std::size_t count = entries.size();
  return {{"count", count}, {"zones", std::move(entries)}};
}

ToolResult list_fishing_zones(const ToolCallContext& context, const Json&) {
  if (context.auth == nullptr) return fail(zone_access_error_text(AccessFailure::signed_out, context.language));
  auto zones = fetch_saved_zones(*context.auth, context.language);
  if (!zones) {
    const ZoneListFailure& failure = zones.error();
    // The failure is either a ready message, passed on as it is, or an access failure that still
    // needs its localized text.
    if (const auto* message = std::get_if<std::string>(&failure)) return fail(*message);
    return fail(zone_access_error_text(std::get<AccessFailure>(failure), context.language));
  }
  Json output = fishing_zones_output(*zones, attached_zone_id(context.map));
  // Read before `output` is moved from in the return.
  const std::size_t count = output["count"].get<std::size_t>();
  return ToolSuccess{std::move(output), zones_summary(count, context.language)};
}

}  // namespace pelora
