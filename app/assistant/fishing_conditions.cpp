/*
 * Answers one tool call about fishing at a point. run_fishing_conditions_tool settles a position,
 * then a date and the species ids, sends them through fetch_point_summary and hands the answer to
 * compact_point_summary, which builds a smaller record for the model. That record is assembled by
 * small copy helpers that turn a missing member into JSON null, so its keys stay the same whatever
 * the backend left out. A failed check ends the call before a request is made, and nothing is kept
 * between calls.
 */
#include "app/assistant/fishing_conditions.h"

#include <cmath>

#include "app/assistant/assistant_state.h"
#include "app/assistant/fishing_data.h"
#include "app/assistant/own_position.h"
#include "app/assistant/tool_json.h"
#include "app/assistant/tool_text.h"
#include "core/geo/sea_geometry.h"

namespace pelora {
namespace {

constexpr LocalizedTexts kInvalidCoordinates{"Tọa độ không hợp lệ", "Invalid coordinates", "พิกัดไม่ถูกต้อง"};
constexpr LocalizedTexts kChecked{"Đã tra cứu điều kiện tại điểm", "Checked conditions at the point",
                                  "ตรวจสภาพ ณ จุดนี้แล้ว"};

// Travels with each record, because the numbers alone would mislead the model: depths are
// negative, and a suitability score reads like a chance of catching fish.
constexpr std::string_view kNote =
    "Negative ocean-depth is metres below sea level. Scores are 0-100 habitat-suitability scores (confidence_pct and "
    "probability_zone are suitability levels, not probabilities of fish), estimated from satellite and ocean-model "
    "data and not yet validated against real catch data. Reference only.";

constexpr std::size_t kMaxSpeciesIdBytes = 59;

// Stands in for a null context.map, so that tool_date_arg gets a reference in both cases.
const MapContext kNoMap;

// A missing key becomes an explicit null, so records keep their keys and the model can tell
// "unknown" from a member it was never given.
Json copied(const Json& object, std::string_view key) {
  const Json* found = member_of(object, key);
  return found != nullptr ? *found : Json(nullptr);
}

// A member that is JSON null counts as missing.
const Json* present_object(const Json& object, std::string_view key) {
  const Json* found = member_of(object, key);
  return found != nullptr && found->is_object() ? found : nullptr;
}

// Takes a null pointer, so the result of present_object can be passed straight in. Only the
// boolean true counts; a 1 or the text "true" is no match.
bool matched(const Json* object) {
  const Json* flag = object != nullptr ? member_of(*object, "matched") : nullptr;
  return flag != nullptr && flag->is_boolean() && flag->get<bool>();
}

Json picked_members(const Json& object, std::initializer_list<std::string_view> keys) {
  Json out = Json::object();
  for (const auto key : keys) out[std::string(key)] = copied(object, key);
  return out;
}

// The name is tried in three steps: a non-empty text in the user's language, then name_en, then
// name_vi when there is no name_en member. With lang "th", an empty name_th and name_en "Tuna",
// the record says "Tuna".
Json species_record(const Json& item, std::string_view lang) {
  Json name = nullptr;
  const Json* own = member_of(item, "name_" + std::string(lang));
  if (own != nullptr && own->is_string() && !own->get_ref<const std::string&>().empty()) {
    name = *own;
  } else if (const Json* english = member_of(item, "name_en")) {
    name = *english;
  } else {
    name = copied(item, "name_vi");
  }
  const Json* habitat = present_object(item, "habitat");
  const Json* probability = present_object(item, "probability");
  Json out = picked_members(item, {"species_id", "can_fish_now", "verdict", "available_in_region",
                                   "protected_by_active_closure", "confidence_pct", "nearest_hotspot"});
  out["name"] = std::move(name);
  out["data_date"] = habitat != nullptr ? copied(*habitat, "resolved_date") : Json(nullptr);
  // The nearby details are copied only from a matched block; otherwise the whole member is null
  // and no stray numbers reach the model. matched() is false for a null pointer, which is what
  // makes the dereference valid.
  out["best_habitat_nearby"] =
      matched(habitat) ? picked_members(*habitat, {"distance_km", "class", "score", "core", "depth_m", "sst_c",
                                                   "chl_mg_m3", "salinity_psu", "current_speed_ms"})
                       : Json(nullptr);
  out["probability_zone"] = matched(probability)
                                ? picked_members(*probability, {"label", "level", "distance_km", "score_mean"})
                                : Json(nullptr);
  return out;
}

// The exempt gears are read in English whatever the language; only the name follows lang, with
// name_en as its fallback.
Json active_closure_record(const Json& item, std::string_view lang) {
  const Json* own = member_of(item, "name_" + std::string(lang));
  return {{"id", copied(item, "id")},
          {"name", own != nullptr ? *own : copied(item, "name_en")},
          {"until", copied(item, "window_end")},
          {"protected_species_ids", copied(item, "protected_species_ids")},
          {"exempt_gears", copied(item, "exempt_gears_en")},
          {"precision", copied(item, "precision")},
          {"legal_source_url", copied(item, "legal_source_url")}};
}

// JSON can't express NaN or infinity, so such a value is stored as null.
Json finite_or_null(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

}  // namespace

bool is_species_id(std::string_view id) {
  if (id.empty() || id.size() > kMaxSpeciesIdBytes) return false;
  for (const char c : id) {
    // Comparing against ASCII ranges keeps the result independent of the locale and refuses the
    // bytes of multi-byte characters. "tuna_2" passes; "tuna-2" and "tuna/2" don't.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

SpeciesIds species_ids_arg(const Json& arguments) {
  SpeciesIds out;
  const Json* list = member_of(arguments, "species_ids");
  if (list == nullptr || !list->is_array()) return out;
  // Remembers the last valid id only, so a, a, b, a becomes a, b, a. An invalid item between two
  // equal ids doesn't split the run. The view points into `arguments`, which outlives the loop.
  std::optional<std::string_view> previous;
  for (const Json& item : *list) {
    if (!item.is_string()) continue;
    const std::string_view id = item.get_ref<const std::string&>();
    if (!is_species_id(id) || previous == id) continue;
    previous = id;
    // Ids past the limit are still validated and collapsed before they are counted: 18 different
    // valid ids give 16 in `ids` and left_out 2.
    if (out.ids.size() < kMaxSpeciesIds) {
      out.ids.emplace_back(id);
    } else {
      ++out.left_out;
    }
  }
  return out;
}

std::optional<std::string> species_left_out_note(const SpeciesIds& species) {
  if (species.left_out == 0) return std::nullopt;
  return std::to_string(species.left_out) + " more species ids not looked up (at most " +
         std::to_string(kMaxSpeciesIds) + " per call)";
}

// The result is appended to member names and JSON paths, so it has to be one of the suffixes the
// backend uses. Languages without their own case take the English one.
std::string_view member_language(UiLanguage language) {
  switch (language) {
    case UiLanguage::vi:
      return "vi";
    case UiLanguage::th:
      return "th";
    default:
      return "en";
  }
}

Json compact_point_summary(const Json& answer, double lat, double lon, const std::optional<std::string>& date,
                           UiLanguage language) {
  const std::string lang(member_language(language));
  std::vector<std::string> left_out;

  Json headline = copied_at(answer, "/summary/headline_" + lang);
  // English replaces the headline only when the localized member isn't found at all.
  if (value_at(answer, "/summary/headline_" + lang) == nullptr) headline = copied_at(answer, "/summary/headline_en");

  Json closures = Json::array();
  for (const Json& item : array_at(answer, "/closures/active")) closures.push_back(active_closure_record(item, lang));
  keep_first(closures, kMaxSummaryClosures, "active closures", left_out);

  Json species = Json::array();
  for (const Json& item : array_at(answer, "/species")) species.push_back(species_record(item, lang));
  keep_first(species, kMaxSummarySpecies, "species", left_out);

  Json environment = Json::array();
  for (const Json& item : array_at(answer, "/environment/items")) {
    const Json* success = member_of(item, "success");
    const Json* value = member_of(item, "value");
    // A layer that failed or has no value is dropped instead of being shown as a null reading.
    // This happens before keep_first, so dropped items use up none of the kMaxEnvironmentItems
    // places.
    if (success == nullptr || *success != true || value == nullptr || value->is_null()) continue;
    environment.push_back({{"layer", copied(item, "layer_id")},
                           {"value", *value},
                           {"unit", copied(item, "unit")},
                           {"date", copied(item, "detected_date")}});
  }
  keep_first(environment, kMaxEnvironmentItems, "environment items", left_out);

  Json out = {
      {"point",
       {{"lat", finite_or_null(lat)}, {"lon", finite_or_null(lon)}, {"position_dm", format_position_dm(lat, lon)}}},
      {"requested_date", date ? Json(*date) : Json(nullptr)},
      {"headline", std::move(headline)},
      {"recommended_species_ids", copied_at(answer, "/summary/recommended_species_ids")},
      {"closure_warning", copied_at(answer, "/summary/closure_warning_" + lang)},
      {"active_closures", std::move(closures)},
      {"species", std::move(species)},
      {"environment", std::move(environment)},
      {"note", kNote}};
  // The member exists only when a list was cut; run_fishing_conditions_tool checks for it before
  // adding its own entry.
  if (!left_out.empty()) out["left_out"] = string_list_json(left_out);
  return out;
}

ToolResult run_fishing_conditions_tool(const ToolCallContext& context, const Json& arguments) {
  const std::optional<double> given_lat = number_arg(arguments, "lat");
  const std::optional<double> given_lon = number_arg(arguments, "lon");
  // The position is taken from one source as a whole: if either coordinate is missing, the other
  // is ignored too, so a given latitude is never paired with the vessel's longitude. An explicit
  // use_own_position of true also overrides two given coordinates.
  const bool use_own = copied(arguments, "use_own_position") == true || !given_lat || !given_lon;
  double lat = 0;
  double lon = 0;
  if (use_own) {
    if (context.assistant == nullptr) return fail(no_own_position_text(context.language));
    auto own = own_position_or_error(context.assistant->ais, context.language);
    if (!own) return fail(std::move(own).error());
    lat = own->lat;
    lon = own->lon;
  } else {
    lat = *given_lat;
    lon = *given_lon;
  }
  // Written as a negated "in range" test because comparisons with NaN are false, so NaN is refused
  // here as well. The limits 90 and 180 themselves are accepted, and the vessel's own position
  // goes through the same test.
  if (!(std::fabs(lat) <= 90 && std::fabs(lon) <= 180)) return fail(kInvalidCoordinates.pick(context.language));

  const std::optional<std::string> date = tool_date_arg(arguments, context.map != nullptr ? *context.map : kNoMap);
  SpeciesIds species = species_ids_arg(arguments);
  // Has to come before DataContext is built, since that holds a reference to the session.
  if (context.auth == nullptr) return fail(data_sign_in_text(context.language));
  const DataContext data{*context.auth, context.language, context.cancel};
  LookupOutcome answer = fetch_point_summary(data, {.lat = lat,
                                                    .lon = lon,
                                                    .include_environment = true,
                                                    .time = date,
                                                    .species_ids = species.ids,
                                                    .max_nearby_km = std::nullopt});
  // fetch_point_summary turns a 404 into a failure, so `failure` holds a text whenever there is no
  // data.
  if (!answer.is_data()) return fail(std::move(answer.failure));

  Json output = compact_point_summary(answer.data, lat, lon, date, context.language);
  // These ids were dropped before the request, so compact_point_summary can't know of them; the
  // note is added to its list, which is created if no list was cut.
  if (auto note = species_left_out_note(species)) {
    if (!output.contains("left_out")) output["left_out"] = Json::array();
    output["left_out"].push_back(std::move(*note));
  }
  const Json* headline = value_at(answer.data, "/summary/headline_" + std::string(member_language(context.language)));
  std::string summary =
      headline != nullptr && headline->is_string() ? headline->get<std::string>() : kChecked.pick(context.language);
  return ToolSuccess{std::move(output), std::move(summary)};
}

}  // namespace pelora
