/*
 * Fetches the legal fishing closures and reshapes them into short records for the model. The run
 * function settles status, date and box from the arguments and the map, requires a sign-in, makes
 * the request and then builds one record per feature: texts and facts from its properties, a
 * bounding box from its geometry. Texts are taken in the user's language, with English behind it.
 * Members the service did not send are written as null, so the records share one shape, and
 * records beyond the limit are reported in the output.
 */
#include "app/assistant/closures_tool.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "app/assistant/fishing_conditions.h"
#include "app/assistant/fishing_data.h"
#include "app/assistant/tool_json.h"
#include "app/assistant/tool_text.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr LocalizedTexts kNoClosureList{
    "Máy chủ dữ liệu Pelora này chưa có danh sách vùng cấm khai thác. Tra cứu tại một điểm (get_fishing_conditions) "
    "vẫn báo vùng cấm.",
    "This Pelora data server has no closure list yet. A point lookup (get_fishing_conditions) still reports "
    "closures.",
    "เซิร์ฟเวอร์ข้อมูล Pelora นี้ยังไม่มีรายการเขตห้ามทำประมง การตรวจที่จุด (get_fishing_conditions) ยังแจ้งเขตห้ามได้"};

constexpr std::string_view kDefaultStatus = "active,upcoming";
constexpr std::size_t kNameChars = 200;
constexpr std::size_t kTargetSpeciesChars = 300;
constexpr std::size_t kBannedGearsChars = 400;
constexpr std::size_t kExemptGearsChars = 700;

// Stands in when the call carries no map, so that the run function can bind a reference either
// way; it has to outlive the call, hence the namespace scope.
const MapContext kNoMap;

// No value means the member is missing, which lets localized_field go on to English. A JSON null
// means it is there but not a text, which ends that search.
std::optional<Json> cut_text(const Json* member, std::size_t limit) {
  if (member == nullptr) return std::nullopt;
  if (!member->is_string()) return Json(nullptr);
  const std::string& text = member->get_ref<const std::string&>();
  if (count_chars(text) <= limit) return Json(text);
  std::string cut;
  push_first_chars(cut, text, limit);
  // The mark comes on top of the limit: a name of 250 characters becomes 200 plus "…", while one
  // of exactly 200 stays whole.
  cut += "…";
  return Json(std::move(cut));
}

std::string sent_status(const Json& arguments) {
  const Json* status = member_of(arguments, "status");
  if (status != nullptr && status->is_string()) {
    const std::string& text = status->get_ref<const std::string&>();
    if (text == "active" || text == "upcoming" || text == "all") return text;
  }
  // Any other word or type falls back to the default instead of failing. The output repeats the
  // status used, so the model can see which one was really asked for.
  return std::string(kDefaultStatus);
}

std::string closures_summary(std::size_t count, UiLanguage language) {
  const std::string n = std::to_string(count);
  switch (language) {
    case UiLanguage::en:
      return n + " fishing closures";
    case UiLanguage::th:
      return "เขตห้ามทำประมง " + n + " เขต";
    case UiLanguage::zh_cn:
      return n + " 处禁渔区";
    case UiLanguage::zh_tw:
      return n + " 處禁漁區";
    case UiLanguage::vi:
      // Vietnamese shares the return after the switch, which also gives the function a value on
      // every path.
      break;
  }
  return n + " vùng cấm khai thác";
}

Json disclaimer_of(const Json& answer, UiLanguage language) {
  const std::string own = "/disclaimer/" + std::string(member_language(language));
  if (value_at(answer, own) != nullptr) return copied_at(answer, own);
  return copied_at(answer, "/disclaimer/en");
}

}  // namespace

Json localized_field(const Json& object, UiLanguage language, std::string_view key, std::size_t limit) {
  const std::string own = std::string(key) + "_" + std::string(member_language(language));
  // A member that is present wins even when it yields null: with "name_vi" set to 5, the result is
  // null although "name_en" holds a text.
  if (auto text = cut_text(member_of(object, own), limit)) return std::move(*text);
  if (auto text = cut_text(member_of(object, std::string(key) + "_en"), limit)) return std::move(*text);
  return nullptr;
}

Json compact_closure(const Json& properties, UiLanguage language) {
  Json out = Json::object();
  for (const char* key : {"id", "kind", "country", "sea", "provinces", "status", "window_start", "window_end",
                          "days_until_start", "days_remaining", "recurrence", "protected_species_ids", "precision",
                          "confidence", "area_km2", "legal_source_url", "last_verified"}) {
    const Json* member = member_of(properties, key);
    out[key] = member != nullptr ? *member : Json(nullptr);
  }
  out["name"] = localized_field(properties, language, "name", kNameChars);
  out["target_species"] = localized_field(properties, language, "target_species", kTargetSpeciesChars);
  out["banned_gears"] = localized_field(properties, language, "banned_gears", kBannedGearsChars);
  out["exempt_gears"] = localized_field(properties, language, "exempt_gears", kExemptGearsChars);
  const Json* start = member_of(properties, "start_month_day");
  const Json* end = member_of(properties, "end_month_day");
  // Needs both ends as texts: "04-01" and "06-30" give "04-01 → 06-30 (MM-DD)". With one end alone
  // the season is null.
  out["season"] = start != nullptr && end != nullptr && start->is_string() && end->is_string()
                      ? Json(start->get<std::string>() + " → " + end->get<std::string>() + " (MM-DD)")
                      : Json(nullptr);
  return out;
}

void extend_bbox(const Json& coordinates, std::array<double, 4>& box) {
  if (!coordinates.is_array()) return;
  // Two leading numbers mark a position, and a third, such as a height, is ignored. Other arrays
  // are searched deeper, so polygons and multipolygons work alike without a look at the geometry's
  // type. From a box not yet widened, [[105, 9], [106, 10]] gives west 105, south 9, east 106,
  // north 10.
  if (coordinates.size() >= 2 && coordinates[0].is_number() && coordinates[1].is_number()) {
    const double x = coordinates[0].get<double>();
    const double y = coordinates[1].get<double>();
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
    return;
  }
  for (const Json& element : coordinates) extend_bbox(element, box);
}

Json closure_bbox(const Json& feature) {
  const Json* geometry = member_of(feature, "geometry");
  const Json* coordinates =
      geometry != nullptr && geometry->is_object() ? member_of(*geometry, "coordinates") : nullptr;
  if (coordinates == nullptr) return nullptr;
  constexpr double kLargest = std::numeric_limits<double>::max();
  // The box starts inside out, so the first position found sets all four edges.
  std::array<double, 4> box{kLargest, kLargest, -kLargest, -kLargest};
  extend_bbox(*coordinates, box);
  // West still above east means that no position was found, for example in an empty coordinate
  // list. A single point has equal edges and passes.
  if (!(box[2] >= box[0])) return nullptr;
  Json out = Json::array();
  for (const double edge : box) out.push_back(rounded_number(edge, 3));
  return out;
}

ToolResult run_fishing_closures_tool(const ToolCallContext& context, const Json& arguments) {
  const MapContext& map = context.map != nullptr ? *context.map : kNoMap;
  const std::string status = sent_status(arguments);
  const std::optional<std::string> date = tool_date_arg(arguments, map);
  std::optional<GeoBox> box;
  // Only a JSON true counts, not the text "true", and the map must have bounds. Otherwise the
  // request carries no box, and "in_view" in the output says false even if the model asked for
  // true.
  if (const Json* in_view = member_of(arguments, "in_view"); in_view != nullptr && *in_view == true && map.bounds) {
    box = *map.bounds;
  }
  // Has to come before the next line, which dereferences the sign-in.
  if (context.auth == nullptr) return fail(data_sign_in_text(context.language));
  const DataContext data{*context.auth, context.language, context.cancel};
  LookupOutcome answer = fetch_closures(data, status, box, date);
  if (answer.kind == LookupOutcome::Kind::failed) return fail(std::move(answer.failure));
  // Kept apart from a failed request, because here the model is pointed to the point lookup, which
  // can still answer.
  if (answer.kind == LookupOutcome::Kind::not_available) return fail(kNoClosureList.pick(context.language));

  Json closures = Json::array();
  std::vector<std::string> left_out;
  const Json& features = array_at(answer.data, "/features");
  for (const Json& feature : features) {
    if (closures.size() == kMaxClosures) break;
    const Json* properties = member_of(feature, "properties");
    // A feature without properties still takes a record, so the count and the left-out number add
    // up to the features received.
    Json closure = compact_closure(properties != nullptr ? *properties : Json(nullptr), context.language);
    closure["bbox"] = closure_bbox(feature);
    closures.push_back(std::move(closure));
  }
  // With 75 features, 60 are listed and the sentence reports the other 15.
  if (features.size() > kMaxClosures) {
    left_out.push_back(left_out_sentence(features.size() - kMaxClosures, "closures", kMaxClosures));
  }
  // Taken now because the list is moved into the output below, while the summary still needs its
  // size.
  const std::size_t count = closures.size();
  Json output = {{"date", copied_at(answer.data, "/date")},
                 {"status", status},
                 {"in_view", box.has_value()},
                 {"count", count},
                 {"closures", std::move(closures)},
                 {"disclaimer", disclaimer_of(answer.data, context.language)}};
  if (!left_out.empty()) output["left_out"] = string_list_json(left_out);
  return ToolSuccess{std::move(output), closures_summary(count, context.language)};
}

}  // namespace pelora
