/*
 * Builds the backend requests of the data tools and sorts each answer into a LookupOutcome. A
 * lookup assembles its query and calls data_server_get, which sends it through authorized_request
 * and lets classify decide between data, "not offered" and a failure text. The lookup then passes
 * that outcome through shaped with its own predicate, so JSON of the wrong form becomes a failure
 * before a tool reads it. No state is kept between lookups; session, language and cancel flag come
 * in with the DataContext.
 */
#include "app/assistant/fishing_data.h"

#include "app/account/backend_answer.h"
#include "app/account/session.h"
#include "app/assistant/backend_services.h"
#include "app/assistant/gateway_messages.h"
#include "app/assistant/tool_json.h"
#include "core/base/form_urlencode.h"
#include "core/base/number_text.h"

namespace pelora {
namespace {

constexpr LocalizedTexts kUnreachable{"Không kết nối được máy chủ dữ liệu Pelora",
                                      "Cannot reach the Pelora data server", "เชื่อมต่อเซิร์ฟเวอร์ข้อมูล Pelora ไม่ได้"};

// Not localized, unlike the sign-in and unreachable texts; a status of 500 reads "Pelora API 500".
std::string status_text(std::uint16_t status) { return "Pelora API " + std::to_string(status); }

// Works in two stages: first the cases where no answer came back, then the answers, sorted by who
// gave them (answer_word) before the status is looked at. That order matters for a 404, which
// means "not offered" only when the backend itself refused.
LookupOutcome classify(const DataContext& context, Result<BackendAnswer, AccessFailure> answer) {
  if (!answer) {
    switch (answer.error()) {
      case AccessFailure::signed_out:
        return LookupOutcome::failed_with(data_sign_in_text(context.language));
      case AccessFailure::cancelled:
        return LookupOutcome::failed_with(std::string(kRequestCancelled));
      // Leaves the inner switch only and so reaches the unreachable text just below it.
      case AccessFailure::unreachable:
        break;
    }
    return LookupOutcome::failed_with(data_unreachable_text(context.language));
  }
  const std::uint16_t status = answer->status;
  switch (answer_word(*answer)) {
    case AnswerWord::data:
      // An empty body and the JSON literal null hold no data either.
      if (answer->json.is_null()) return LookupOutcome::failed_with(std::string(kUnreadableData));
      // The envelope is removed here, so the shape predicates and the tools see the data members
      // at the top level.
      return LookupOutcome::of_data(unwrap_result(std::move(answer->json)));
    case AnswerWord::network:
      // A page with its 2xx cannot be read; any other answer of the network's (a portal's
      // redirect, a proxy's 403 or 404 page) is the backend not reached, never its "no".
      if (is_success_status(status)) return LookupOutcome::failed_with(std::string(kUnreadableData));
      return LookupOutcome::failed_with(data_unreachable_text(context.language));
    case AnswerWord::refusal:
      // Just these two refusals have a meaning of their own. Others, such as a 403, end with the
      // server errors in the status text.
      if (status == 401) return LookupOutcome::failed_with(data_sign_in_text(context.language));
      if (status == 404) return LookupOutcome::not_offered();
      break;
    case AnswerWord::server_error:
      break;
  }
  return LookupOutcome::failed_with(status_text(status));
}

// An answer of another shape (another service's JSON, `{"ok":true}` from a front that
// answers anything) holds none of the data: reading it would report no closures, no
// species or no statistics as the backend's word.
LookupOutcome shaped(LookupOutcome outcome, bool (*readable)(const Json&)) {
  // Only data is tested. A failure keeps its own text and not_available keeps its kind, so callers
  // can still tell a layer that isn't offered from a broken answer.
  if (outcome.is_data() && !readable(outcome.data)) return LookupOutcome::failed_with(std::string(kUnreadableData));
  return outcome;
}

// An empty array passes: "no closures here" is a real answer, while a missing or differently typed
// member is not.
bool has_array(const Json& data, const char* key) {
  const Json* found = member_of(data, key);
  return found != nullptr && found->is_array();
}

bool is_feature_collection(const Json& data) { return has_array(data, "features"); }

// One of the four members is enough and its type isn't checked, so whoever reads the summary must
// cope with absent or oddly typed parts.
bool is_point_summary(const Json& data) {
  for (const char* key : {"summary", "species", "closures", "environment"}) {
    if (member_of(data, key) != nullptr) return true;
  }
  return false;
}

// A null count is the host's own answer for a box with no data in it: statistics that say
// "nothing here", which the tools word as not available, not a lookup that failed.
bool is_layer_stats(const Json& data) {
  const Json* count = member_of(data, "count");
  return count != nullptr && (count->is_number() || count->is_null());
}

bool is_zone_summary(const Json& data) { return has_array(data, "layerSummaries"); }

// An absent value adds no pair at all, whereas a present but empty text would be sent as "key=".
// The pair stores the key as a view, so the key must outlive the query; the callers pass literals.
void add_optional(QueryPairs& query, std::string_view key, const std::optional<std::string>& value) {
  if (value) query.emplace_back(key, *value);
}

}  // namespace

// The separator starts as "?" and is "&" from the second pair on: path "/p" with a=1 and b=2 gives
// "/p?a=1&b=2". The path itself is copied unencoded, so it must already be fit for a URL.
std::string request_target(std::string_view path, const QueryPairs& query) {
  std::string target(path);
  char separator = '?';
  for (const auto& [key, value] : query) {
    target += separator;
    target += form_urlencode(key);
    target += '=';
    target += form_urlencode(value);
    separator = '&';
  }
  return target;
}

std::string box_query_text(const GeoBox& box) {
  std::string text;
  for (const double edge : box) {
    if (!text.empty()) text += ',';
    // Four decimals of a degree are about 11 m of latitude.
    text += fixed_decimal(edge, 4);
  }
  return text;
}

std::string data_sign_in_text(UiLanguage language) { return ai_not_signed_in_text(language); }
std::string data_unreachable_text(UiLanguage language) { return kUnreachable.pick(language); }

// The query is folded into the target first, then the answer goes straight to classify. The
// timeout is converted because it is handed on in milliseconds: 30 s become 30000.
LookupOutcome data_server_get(const DataContext& context, HttpMethod method, std::string_view path,
                              const QueryPairs& query, const std::optional<Json>& body, std::chrono::seconds timeout) {
  const std::string target = request_target(path, query);
  return classify(context,
                  authorized_request(context.auth, method, target, body,
                                     std::chrono::duration_cast<std::chrono::milliseconds>(timeout), context.cancel));
}

// The day goes out under the key "date" here, while the point and layer lookups call theirs
// "time".
LookupOutcome fetch_closures(const DataContext& context, std::string_view status, const std::optional<GeoBox>& box,
                             const std::optional<std::string>& date) {
  QueryPairs query{{"status", std::string(status)}};
  if (box) query.emplace_back("bbox", box_query_text(*box));
  add_optional(query, "date", date);
  return shaped(
      data_server_get(context, HttpMethod::get, backend_service::kClosures, query, std::nullopt, kClosuresTimeout),
      is_feature_collection);
}

LookupOutcome fetch_point_summary(const DataContext& context, const PointSummaryQuery& point) {
  // Five decimals of a degree are about 1.1 m of latitude.
  QueryPairs query{{"lat", fixed_decimal(point.lat, 5)},
                   {"lon", fixed_decimal(point.lon, 5)},
                   {"language", std::string(language_code(context.language))},
                   {"includeEnvironment", point.include_environment ? "true" : "false"}};
  add_optional(query, "time", point.time);
  // With no ids the parameter is left out, which asks for every species. The ids are joined by
  // bare commas, so none may contain one; is_species_id rules that out for the tool's own ids.
  if (!point.species_ids.empty()) {
    std::string ids;
    for (const auto& id : point.species_ids) {
      if (!ids.empty()) ids += ',';
      ids += id;
    }
    query.emplace_back("speciesIds", std::move(ids));
  }
  // Sent in whole kilometres: 12.7 goes out as 13.
  if (point.max_nearby_km) query.emplace_back("maxNearbyKm", fixed_decimal(*point.max_nearby_km, 0));
  LookupOutcome outcome = data_server_get(context, HttpMethod::get, backend_service::kPointSummary, query, std::nullopt,
                                          kPointSummaryTimeout);
  // Has to precede shaped, which would let not_available through. Callers of this lookup can
  // therefore test is_data() alone and rely on `failure` otherwise.
  if (outcome.kind == LookupOutcome::Kind::not_available) return LookupOutcome::failed_with(status_text(404));
  return shaped(std::move(outcome), is_point_summary);
}

LookupOutcome fetch_layer_stats(const DataContext& context, std::string_view layer_id, const GeoBox& box,
                                const std::optional<std::string>& time) {
  const auto path = backend_service::layer_stats_path(layer_id);
  // Nothing is sent for a refused id. It is quoted as JSON text, so quotes and control characters
  // in it arrive escaped in the message.
  if (!path) return LookupOutcome::failed_with("invalid layer id " + to_json_text(Json(std::string(layer_id))));
  QueryPairs query{{"bbox", box_query_text(box)}};
  add_optional(query, "time", time);
  return shaped(data_server_get(context, HttpMethod::get, *path, query, std::nullopt, kLayerStatsTimeout),
                is_layer_stats);
}

LookupOutcome fetch_habitat_stats(const DataContext& context, std::string_view species_id, const GeoBox& box,
                                  const std::optional<std::string>& time) {
  // The species id gets no check of its own here; the combined layer id is checked in
  // fetch_layer_stats. For "tuna" the layer is "fish-habitat-tuna".
  return fetch_layer_stats(context, "fish-habitat-" + std::string(species_id), box, time);
}

LookupOutcome fetch_zone_summary(const DataContext& context, const Json& body) {
  // All input travels in the body; the empty query leaves the path as it is.
  return shaped(
      data_server_get(context, HttpMethod::post, backend_service::kZoneSummary, {}, body, kZoneSummaryTimeout),
      is_zone_summary);
}

}  // namespace pelora
