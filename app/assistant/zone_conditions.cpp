/*
 * Builds one JSON record about a fishing zone for the model. The entry point at the end settles
 * the outline first, either from the zone attached on the map or from a saved zone fetched by id,
 * and derives a centre and a bounding box from it. These feed the concurrent lookups, and joining
 * starts only after their outcomes have been collected. The join steps then fill one shared
 * ZoneJoin in a fixed order, which also sets the order of the gap sentences. A failed lookup
 * becomes such a sentence, while an unusable zone or a missing sign-in ends the call with an
 * error.
 */
#include "app/assistant/zone_conditions.h"

#include <algorithm>
#include <future>
#include <map>
#include <system_error>

#include "app/account/account_errors.h"
#include "app/account/session.h"
#include "app/assistant/backend_services.h"
#include "app/assistant/closures_tool.h"
#include "app/assistant/fishing_conditions.h"
#include "app/assistant/fishing_data.h"
#include "app/assistant/tool_json.h"
#include "app/assistant/tool_text.h"
#include "app/assistant/zone_species_summary.h"
#include "core/base/number_text.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr LocalizedTexts kNoZone{
    "Chưa có vùng nào được chọn. Vẽ một vùng trên bản đồ, chọn vùng trong bảng Vùng đánh bắt, hoặc nói tên vùng đã "
    "lưu.",
    "No zone is selected. Draw a zone on the map, pick one in the fishing-zone panel, or name a saved zone.",
    "ยังไม่ได้เลือกเขต วาดเขตบนแผนที่ เลือกเขตในแผงเขตทำประมง หรือบอกชื่อเขตที่บันทึกไว้"};
constexpr LocalizedTexts kInvalidZoneId{"Mã vùng không hợp lệ.", "Invalid zone id.", "รหัสเขตไม่ถูกต้อง"};
constexpr LocalizedTexts kSelectedZone{"vùng đã chọn", "selected zone", "เขตที่เลือก"};

// Unlike the localized texts above, this one and the next are returned in English whatever the UI
// language is.
constexpr std::string_view kNoPolygon = "the saved zone has no polygon";
constexpr std::string_view kUnexpectedZoneAnswer = "unexpected zone answer";
// Stands in for the failure text when the sea-condition lookup is not available.
constexpr std::string_view kZoneSummary404 = "Pelora zone summary 404";
constexpr std::string_view kCurrentsLayer = "ocean-currents";

constexpr std::string_view kNote =
    "Habitat scores are 0-100 habitat-suitability estimates from satellite and ocean-model data (high >= 75), not "
    "probabilities of fish and not yet validated against catch data. habitat_in_zone describes the whole zone (its "
    "bounding box); verdict_at_centre and can_fish_now_at_centre are Pelora's verdict for the single centre point; "
    "nearest_high_habitat is measured from the zone centre. Negative ocean-depth is metres below sea level. "
    "Reference only.";

constexpr double kKmPerNauticalMile = 1.852;
// The margin alone already meets the lower bound, since a distance is not below zero; the minimum
// starts to matter once the margin is made smaller than it.
constexpr double kReachMarginKm = 30;
constexpr double kMinReachKm = 30;
constexpr double kMaxReachKm = 300;
constexpr std::size_t kGapMessageChars = 120;

// Stands for a missing map context, so readers need no null check. It lives at namespace scope
// because resolve_zone keeps a reference to it.
const MapContext kNoMap;

// Runs `work` on a thread of its own; where no thread can be had, when its result is
// asked for. Either way every lookup runs, and a failure never escapes the tool.
template <typename Work>
std::future<LookupOutcome> start(Work work) {
  try {
    return std::async(std::launch::async, std::move(work));
  } catch (const std::system_error&) {
    // Uses `work` again after the first attempt may have moved from it. That holds for the lambdas
    // passed here, because they capture only references; a callable that owns data could arrive
    // here empty.
    return std::async(std::launch::deferred, std::move(work));
  }
}

// A missing, non-string or blank id counts as no id at all, which sends resolve_zone to the
// attached zone instead of an error.
std::optional<std::string> zone_id_arg(const Json& arguments) {
  const Json* member = member_of(arguments, "zone_id");
  if (member == nullptr || !member->is_string()) return std::nullopt;
  const std::string_view trimmed = trim_white_space(member->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The element `index` of an array member, or null.
const Json* element_of(const Json* array, std::size_t index) {
  // The size is compared first because operator[] on a const array does not check its index.
  if (array == nullptr || !array->is_array() || array->size() <= index) return nullptr;
  return &(*array)[index];
}

// Needs a non-null context.auth, which resolve_zone checks before calling. The failures are tested
// from the outside in: path, transport, HTTP status, then the shape of the body.
Result<ZonePolygon> fetch_saved_zone(const ToolCallContext& context, const std::string& zone_id) {
  const auto path = backend_service::saved_zone_path(zone_id);
  if (!path) return fail(kInvalidZoneId.pick(context.language));
  auto answer = authorized_request(*context.auth, HttpMethod::get, *path, std::nullopt, std::nullopt, context.cancel);
  // Must come before the status is read, because `answer` holds no response when the backend was
  // not reached.
  if (const auto failure = backend_not_reached(answer)) return fail(zone_access_error_text(*failure, context.language));
  if (answer->status != 200) return fail(zone_api_error_text(answer->status, answer->json, context.language));
  const Json* result = member_of(answer->json, "result");
  if (result == nullptr) return fail(std::string(kUnexpectedZoneAnswer));
  return saved_zone_polygon(*result);
}

Result<ZonePolygon> resolve_zone(const ToolCallContext& context, const Json& arguments) {
  const MapContext& map = context.map != nullptr ? *context.map : kNoMap;
  const std::optional<std::string> zone_id = zone_id_arg(arguments);
  // The attached zone is used when no id was given, or when the id names that same saved zone,
  // which spares a request. A drawn zone is never matched by id, so with a drawn zone attached and
  // id "A" given, "A" is fetched from the backend.
  const bool use_attached = !zone_id || (map.zone && !map.zone->drawn && map.zone->id == zone_id);
  if (use_attached) {
    // Reached without a zone only when no id was given, since the match by id already requires an
    // attached one.
    if (!map.zone) return fail(kNoZone.pick(context.language));
    return attached_zone_polygon(*map.zone);
  }
  // The id is checked before the sign-in, so a malformed id gets the same answer whether or not
  // the user is signed in.
  if (!is_valid_zone_id(*zone_id)) return fail(kInvalidZoneId.pick(context.language));
  if (context.auth == nullptr) return fail(zone_access_error_text(AccessFailure::signed_out, context.language));
  return fetch_saved_zone(context, *zone_id);
}

// The edges are ordered lowest longitude, lowest latitude, highest longitude, highest latitude.
// Points (106, 10), (107.5, 9) and (107, 11) give {106, 9, 107.5, 11}. The list must not be empty,
// because the first point seeds the box; a ZonePolygon has at least 3.
GeoBox zone_box(const std::vector<LonLat>& points) {
  GeoBox box{points[0][0], points[0][1], points[0][0], points[0][1]};
  for (const auto& [lon, lat] : points) {
    box[0] = std::min(box[0], lon);
    box[1] = std::min(box[1], lat);
    box[2] = std::max(box[2], lon);
    box[3] = std::max(box[3], lat);
  }
  return box;
}

Json zone_summary_body(const ZonePolygon& zone, const std::optional<std::string>& date) {
  Json coordinates = Json::array();
  // Points are stored longitude first, so the pair is unpacked by name here. The request key is
  // "lng", while the records for the model use "lon".
  for (const auto& [lon, lat] : zone.points) coordinates.push_back({{"lat", lat}, {"lng", lon}});
  Json layers = Json::array();
  for (const auto layer : kZoneSummaryLayers) layers.push_back(layer);
  Json body = {{"zone", {{"name", zone.name}, {"coordinates", std::move(coordinates)}}},
               {"layerIds", std::move(layers)}};
  // Without a date the key is left out altogether rather than sent as null.
  if (date) body["timestamp"] = *date;
  return body;
}

// Works in characters, not bytes, so a multi-byte letter is not split. The ellipsis comes on top
// of the limit: a message of 130 characters becomes its first 120 plus "…", 121 in all.
std::string cut_message(const std::string& text) {
  if (count_chars(text) <= kGapMessageChars) return text;
  std::string cut;
  push_first_chars(cut, text, kGapMessageChars);
  return cut + "…";
}

// One sea-condition object from statistics with min, mean, p50 and max.
Json stats_environment(std::string layer, Json unit, const Json& stats, Json date) {
  return {{"layer", std::move(layer)},
          {"unit", std::move(unit)},
          {"min", rounded_number(member_of(stats, "min"), 2)},
          {"mean", rounded_number(member_of(stats, "mean"), 2)},
          {"median", rounded_number(member_of(stats, "p50"), 2)},
          {"max", rounded_number(member_of(stats, "max"), 2)},
          {"date", std::move(date)}};
}

// Where the joined record is built up, in the order of the data-gap sentences.
struct ZoneJoin {
  UiLanguage language = UiLanguage::vi;
  // Sentences about lookups that gave nothing; they become `data_gap`.
  std::vector<std::string> gaps;
  // Notes on items cut by a size limit or species not looked up; the output has `left_out` only
  // when there are some.
  std::vector<std::string> left_out;
  // Starts as an array, so that a zone without any rows yields [] and not null.
  Json environment = Json::array();
  Json closures = Json::array();
};

// Keys the point summary's species by id, so the later join does not depend on the order of the
// answer. When the lookup gave no data the map is empty, and each species still gets a record
// without the values from the centre.
std::map<std::string, Json, std::less<>> index_species_items(const LookupOutcome& point, ZoneJoin& join) {
  std::map<std::string, Json, std::less<>> items;
  if (!point.is_data()) {
    join.gaps.push_back("species summary at the zone centre failed: " + point.failure);
    return items;
  }
  for (const Json& item : array_at(point.data, "/species")) {
    const Json* id = member_of(item, "species_id");
    // Items without a text id are skipped; when an id comes twice, the later item replaces the
    // earlier one.
    if (id != nullptr && id->is_string()) items[id->get<std::string>()] = item;
  }
  return items;
}

void note_habitat_gaps(const std::vector<std::string>& species, const std::vector<LookupOutcome>& habitat,
                       ZoneJoin& join) {
  // The test for an empty list is needed because all_of is true for one. The general sentence is
  // added only if every species came back as not available; one species with data is enough to
  // hold it back.
  const bool none_offered = !habitat.empty() && std::all_of(habitat.begin(), habitat.end(), [](const auto& outcome) {
    return outcome.kind == LookupOutcome::Kind::not_available;
  });
  if (none_offered) {
    join.gaps.emplace_back(
        "habitat statistics inside the zone are not available on this Pelora data server; species values come from "
        "the zone centre");
  }
  std::string failed;
  // Outcome i belongs to species i, which holds because the lookups are started and collected in
  // the order of the ids. All failed ids share one sentence, such as "ca_thu, muc_day".
  for (std::size_t i = 0; i < habitat.size() && i < species.size(); ++i) {
    if (habitat[i].kind != LookupOutcome::Kind::failed) continue;
    if (!failed.empty()) failed += ", ";
    failed += species[i];
  }
  if (!failed.empty()) join.gaps.push_back("habitat statistics failed for: " + failed);
}

void join_sea_conditions(const LookupOutcome& summary, ZoneJoin& join) {
  if (!summary.is_data()) {
    const std::string text =
        summary.kind == LookupOutcome::Kind::not_available ? std::string(kZoneSummary404) : summary.failure;
    join.gaps.push_back("sea-condition statistics failed: " + text);
    return;
  }
  for (const Json& item : array_at(summary.data, "/layerSummaries")) {
    const Json* id = member_of(item, "layerId");
    const std::string layer = id != nullptr && id->is_string() ? id->get<std::string>() : "";
    const Json* success = member_of(item, "success");
    // Only the JSON value true counts. A missing flag, or one of another type, takes the gap path
    // below with the layer's message or "no data".
    if (success != nullptr && *success == true) {
      const Json* stats = member_of(item, "stats");
      // A layer marked as successful gets its row even when its statistics are missing; null then
      // stands in for them.
      join.environment.push_back(stats_environment(layer, normalized_unit(member_of(item, "unit"), layer),
                                                   stats != nullptr ? *stats : Json(nullptr),
                                                   copied_at(item, "/detectedDate")));
      continue;
    }
    const Json* message = member_of(item, "message");
    join.gaps.push_back(layer + ": " +
                        (message != nullptr && message->is_string()
                             ? cut_message(message->get_ref<const std::string&>())
                             : std::string("no data")));
  }
  // The limit is applied before join_current_speed adds its row, so the current speed is not the
  // one cut: 33 layers are held to 30, and the speed row makes 31.
  keep_first(join.environment, kMaxZoneLayers, "sea-condition layers", join.left_out);
}

void join_current_speed(const LookupOutcome& currents, ZoneJoin& join) {
  if (currents.kind == LookupOutcome::Kind::failed) {
    join.gaps.push_back("current speed statistics failed: " + currents.failure);
    return;
  }
  // Statistics over zero cells are treated like a lookup that is not offered, because their
  // minimum and mean would describe nothing.
  if (!currents.is_data() || !has_positive_count(currents.data)) {
    join.gaps.emplace_back("current speed statistics are not available for this zone on this Pelora data server");
    return;
  }
  join.environment.push_back(
      stats_environment("ocean-currents (speed)", "m/s", currents.data, copied_at(currents.data, "/date")));
}

// Prefers the closure list for the whole bounding box. Without it the list is built from the
// closures in the point summary, active ones first, which cover the centre only; the gap sentence
// tells the model about that narrower view. If the point summary has no data either, the list
// stays empty and index_species_items has already noted that failure.
void join_closures(const LookupOutcome& closures, const LookupOutcome& point, ZoneJoin& join) {
  if (closures.is_data()) {
    for (const Json& feature : array_at(closures.data, "/features")) {
      if (const Json* properties = member_of(feature, "properties")) {
        join.closures.push_back(compact_closure(*properties, join.language));
      }
    }
  } else {
    join.gaps.push_back(closures.kind == LookupOutcome::Kind::not_available
                            ? "closure list not available on this Pelora data server; only closures at the zone "
                              "centre are checked"
                            : "closure list failed (" + closures.failure +
                                  "); only closures at the zone centre are checked");
    if (point.is_data()) {
      for (const char* pointer : {"/closures/active", "/closures/upcoming"}) {
        for (const Json& item : array_at(point.data, pointer)) {
          join.closures.push_back(compact_closure(item, join.language));
        }
      }
    }
  }
  // Placed after both branches, so the limit of 60 holds for either source.
  keep_first(join.closures, kMaxZoneClosures, "closures", join.left_out);
}

// A drawn zone, or one whose id was dropped as malformed, gets a null id and `saved` false. The
// area and the degree-minute position are computed from the unrounded values, so the rounding of
// the other fields does not carry over into them.
Json zone_record(const ZonePolygon& zone, const LatLon& centre, const GeoBox& box) {
  Json bbox = Json::array();
  for (const double edge : box) bbox.push_back(rounded_number(edge, 4));
  return {{"id", zone.id ? Json(*zone.id) : Json(nullptr)},
          {"name", zone.name},
          {"saved", zone.id.has_value()},
          {"area_km2", rounded_number(polygon_area_km2(zone.points), 1)},
          {"centre",
           {{"lat", rounded_number(centre.lat, 5)},
            {"lon", rounded_number(centre.lon, 5)},
            {"position_dm", format_position_dm(centre.lat, centre.lon)}}},
          {"bbox", std::move(bbox)},
          {"vertices", zone.points.size()}};
}

std::string zone_summary_text(const ZonePolygon& zone, UiLanguage language) {
  const std::string name = zone.name.empty() ? kSelectedZone.pick(language) : zone.name;
  const std::string area = fixed_decimal(polygon_area_km2(zone.points), 0);
  // There is no default case, so a compiler that checks enum switches can point out a language
  // added later. Vietnamese leaves the switch and shares the final return, which also covers a
  // value outside the enum.
  switch (language) {
    case UiLanguage::en:
      return "Read the data of zone \"" + name + "\" (" + area + " km²)";
    case UiLanguage::th:
      return "อ่านข้อมูลเขต \"" + name + "\" (" + area + " ตร.กม.) แล้ว";
    case UiLanguage::zh_cn:
      return "已读取渔区「" + name + "」的数据（" + area + " 平方公里）";
    case UiLanguage::zh_tw:
      return "已讀取漁區「" + name + "」的資料（" + area + " 平方公里）";
    case UiLanguage::vi:
      break;
  }
  return "Đã đọc dữ liệu vùng \"" + name + "\" (" + area + " km²)";
}

}  // namespace

std::vector<LonLat> collect_coordinate_pairs(const Json& items) {
  std::vector<LonLat> pairs;
  if (!items.is_array()) return pairs;
  for (const Json& item : items) {
    // Further numbers, such as a height, are ignored: [106.5, 10.2, 0] gives (106.5, 10.2). Items
    // of another shape are skipped without an error; ranges are checked later, in
    // zone_polygon_from_coords.
    if (item.is_array() && item.size() >= 2 && item[0].is_number() && item[1].is_number()) {
      pairs.push_back({item[0].get<double>(), item[1].get<double>()});
    }
  }
  return pairs;
}

Result<ZonePolygon> saved_zone_polygon(const Json& result) {
  if (!result.is_object()) return fail(std::string(kNoPolygon));
  std::optional<std::string> id;
  if (const Json* member = member_of(result, "id")) {
    // An id that is not text is kept as its JSON text, so the number 42 becomes "42". Whether it
    // is an acceptable id is decided in zone_polygon_from_coords.
    id = member->is_string() ? member->get<std::string>() : to_json_text(*member);
  }
  std::optional<std::string> name;
  if (const Json* member = member_of(result, "name"); member != nullptr && member->is_string()) {
    name = member->get<std::string>();
  }
  const Json* outline = member_of(result, "polygonGeoJson");
  if (outline == nullptr) return fail(std::string(kNoPolygon));
  Json geometry = outline->is_string() ? parse_json_text(outline->get_ref<const std::string&>()) : *outline;
  if (const Json* type = member_of(geometry, "type"); type != nullptr && *type == "Feature") {
    const Json* inner = member_of(geometry, "geometry");
    if (inner == nullptr || !inner->is_object()) return fail(std::string(kNoPolygon));
    // `inner` points into `geometry`, so a separate copy is made before the value holding it is
    // replaced.
    geometry = Json(*inner);
  }
  // Looked up again because unwrapping a Feature has replaced `geometry`, and pointers into the
  // old value are no longer valid.
  const Json* type = member_of(geometry, "type");
  // For a Polygon coordinates[0] is already the outer ring. For a MultiPolygon it is the first
  // polygon, whose own element 0 is the ring, hence the second step below. Other geometry types
  // leave `ring` null and end in the error.
  const Json* rings = element_of(member_of(geometry, "coordinates"), 0);
  const Json* ring = nullptr;
  if (type != nullptr && *type == "Polygon") {
    ring = rings;
  } else if (type != nullptr && *type == "MultiPolygon") {
    ring = element_of(rings, 0);
  }
  if (ring == nullptr || !ring->is_array()) return fail(std::string(kNoPolygon));
  return zone_polygon_from_coords(id, name, collect_coordinate_pairs(*ring));
}

double zone_reach_km(const std::vector<LonLat>& points, double ref_lat, double ref_lon) {
  double farthest_nm = 0;
  for (const auto& [lon, lat] : points)
    farthest_nm = std::max(farthest_nm, great_circle_nm(ref_lat, ref_lon, lat, lon));
  // The distance is in nautical miles and is converted before the margin is added: 50 nm gives
  // 92.6 + 30 = 122.6 km, while 150 nm gives 307.8 km and is cut to 300. An empty list gives 30.
  return std::clamp(farthest_nm * kKmPerNauticalMile + kReachMarginKm, kMinReachKm, kMaxReachKm);
}

Json normalized_unit(const Json* unit, std::string_view layer_id) {
  if (unit == nullptr || !unit->is_string()) {
    // Chlorophyll is the only layer whose unit is filled in when the answer has none.
    return layer_id == "ocean-chlorophyll" ? Json("mg/m³") : Json(nullptr);
  }
  const std::string& text = unit->get_ref<const std::string&>();
  // The spellings are matched exactly, including case; a unit not listed here or below is passed
  // on unchanged.
  if (text == "psu" || text == "PSU" || text == "1e-3") return "PSU";
  if (text == "m/s" || text == "m s-1") return "m/s";
  if (text == "Celsius" || text == "degree_C" || text == "degrees_C") return "°C";
  return text;
}

ToolResult run_zone_conditions_tool(const ToolCallContext& context, const Json& arguments) {
  auto resolved = resolve_zone(context, arguments);
  // Zone errors are returned before the sign-in is checked, so a user without a zone is told about
  // the zone first.
  if (!resolved) return fail(std::move(resolved).error());
  const ZonePolygon zone = std::move(resolved).value();
  const std::optional<std::string> date = tool_date_arg(arguments, context.map != nullptr ? *context.map : kNoMap);
  SpeciesIds species = species_ids_arg(arguments);
  // The defaults give nine habitat lookups, which with the four others makes 13 started at once.
  if (species.ids.empty()) species.ids.assign(kDefaultZoneSpecies.begin(), kDefaultZoneSpecies.end());

  const LatLon centre = zone_reference_point(zone.points);
  const GeoBox box = zone_box(zone.points);
  // Has to precede DataContext, which dereferences the pointer. An attached zone gets this far
  // without any sign-in check.
  if (context.auth == nullptr) return fail(data_sign_in_text(context.language));
  const DataContext data{*context.auth, context.language, context.cancel};

  // All lookups leave at once; each one watches the turn's cancel flag, so a cancel
  // brings every one of them back within a few tens of milliseconds.
  auto summary = start([&] { return fetch_zone_summary(data, zone_summary_body(zone, date)); });
  auto point = start([&] {
    // The environment is not requested here because sea conditions come from the zone summary and
    // the current statistics.
    return fetch_point_summary(data, {.lat = centre.lat,
                                      .lon = centre.lon,
                                      .include_environment = false,
                                      .time = date,
                                      .species_ids = species.ids,
                                      .max_nearby_km = zone_reach_km(zone.points, centre.lat, centre.lon)});
  });
  std::vector<std::future<LookupOutcome>> habitat_lookups;
  for (const std::string& id : species.ids) {
    // Captures a reference to the element itself, so species.ids must not be changed or
    // reallocated until these lookups have been collected.
    habitat_lookups.push_back(start([&data, &box, &date, &id] { return fetch_habitat_stats(data, id, box, date); }));
  }
  auto closures = start([&] { return fetch_closures(data, "active,upcoming", box, date); });
  auto currents = start([&] { return fetch_layer_stats(data, kCurrentsLayer, box, date); });

  // The order of the get calls hardly affects the waiting time, which is set by the slowest
  // thread; a deferred lookup runs inside its get.
  const LookupOutcome point_answer = point.get();
  std::vector<LookupOutcome> habitat;
  for (auto& lookup : habitat_lookups) habitat.push_back(lookup.get());
  const LookupOutcome summary_answer = summary.get();
  const LookupOutcome currents_answer = currents.get();
  const LookupOutcome closures_answer = closures.get();

  ZoneJoin join;
  join.language = context.language;
  const auto items = index_species_items(point_answer, join);
  note_habitat_gaps(species.ids, habitat, join);
  std::vector<Json> records = zone_habitat_summary(species.ids, habitat, items, zone.points, context.language);
  // Must run before join_current_speed, which relies on the layer limit having been applied
  // already.
  join_sea_conditions(summary_answer, join);
  join_current_speed(currents_answer, join);
  join_closures(closures_answer, point_answer, join);
  if (auto note = species_left_out_note(species)) join.left_out.push_back(std::move(*note));

  // The arrays in `join` are moved out here, so they must not be read afterwards; `left_out` is
  // still intact for the check below.
  Json output = {{"zone", zone_record(zone, centre, box)},
                 {"requested_date", date ? Json(*date) : Json(nullptr)},
                 {"species", Json(std::move(records))},
                 {"environment", std::move(join.environment)},
                 {"closures", std::move(join.closures)},
                 {"data_gap", string_list_json(join.gaps)},
                 {"note", kNote}};
  if (!join.left_out.empty()) output["left_out"] = string_list_json(join.left_out);
  return ToolSuccess{std::move(output), zone_summary_text(zone, context.language)};
}

}  // namespace pelora
