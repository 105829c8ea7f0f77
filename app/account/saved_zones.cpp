#include "app/account/saved_zones.h"

#include "app/account/account_errors.h"
#include "app/account/language_arg.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::string_view kZonesPath = "/api/v1/fishing-zones";

constexpr std::string_view kUnexpectedAnswer = "unexpected zone answer";

// The `result` of a JSON object answer; null when there is none.
const Json* result_of(const Json& json) {
  if (!json.is_object()) return nullptr;
  const auto result = json.find("result");
  return result == json.end() ? nullptr : &*result;
}

// A saved zone is an object the backend gave an id.
bool is_saved_zone(const Json* zone) {
  if (zone == nullptr || !zone->is_object()) return false;
  const auto id = zone->find("id");
  return id != zone->end() && id->is_string() && !id->get_ref<const std::string&>().empty();
}

// The listing's answer read: the zones, or why there are none. Only a `result` list is
// the account's zones: a page, a cut or empty body or JSON of another shape in its place
// is no answer from the backend (as if it had not been reached), never a list without
// zones.
Result<Json, ZoneListFailure> saved_zones_from(const AccessResult& answer, UiLanguage language) {
  if (const auto failure = backend_not_reached(answer)) return Failure<ZoneListFailure>{*failure};
  if (answer->status != 200) {
    return Failure<ZoneListFailure>{zone_api_error_text(answer->status, answer->json, language)};
  }
  const Json* result = result_of(answer->json);
  if (result == nullptr || !result->is_array()) return Failure<ZoneListFailure>{AccessFailure::unreachable};
  return *result;
}

Answer zones_list_answer(const AccessResult& answer, UiLanguage language) {
  auto zones = saved_zones_from(answer, language);
  OrderedJson reply = OrderedJson::object();
  if (zones) {
    reply["signedIn"] = true;
    reply["zones"] = OrderedJson(*zones);
    return Answer::value(reply);
  }
  const ZoneListFailure& failure = zones.error();
  if (const auto* message = std::get_if<std::string>(&failure)) return Answer::error(*message);
  if (std::get<AccessFailure>(failure) == AccessFailure::unreachable) {
    return Answer::error(zone_access_error_text(AccessFailure::unreachable, language));
  }
  reply["signedIn"] = false;
  reply["zones"] = OrderedJson::array();
  return Answer::value(reply);
}

// Saved only once the backend hands back the zone with its id: a page, a cut or empty
// body is no answer (the drawing must stay to be saved again), anything else no saved zone.
Answer zone_created_answer(const AccessResult& answer, UiLanguage language) {
  if (const auto failure = backend_not_reached(answer))
    return Answer::error(zone_access_error_text(*failure, language));
  if (!is_success_status(answer->status)) {
    return Answer::error(zone_api_error_text(answer->status, answer->json, language));
  }
  if (answer->body != AnswerBody::json) {
    return Answer::error(zone_access_error_text(AccessFailure::unreachable, language));
  }
  const Json* zone = result_of(answer->json);
  if (!is_saved_zone(zone)) return Answer::error(std::string(kUnexpectedAnswer));
  return Answer::value(*zone);
}

// The body is not read (a 204 has none), but a page or a cut body with its 2xx is not the
// backend's: the zone may well still be there.
Answer zone_archived_answer(const AccessResult& answer, UiLanguage language) {
  if (const auto failure = backend_not_reached(answer))
    return Answer::error(zone_access_error_text(*failure, language));
  if (!is_success_status(answer->status)) {
    return Answer::error(zone_api_error_text(answer->status, answer->json, language));
  }
  return Answer::value(Json(true));
}

// Sends the request as the signed-in user and answers `reply` with what `read` makes of
// the outcome, once it comes.
std::nullopt_t answer_later(const std::shared_ptr<AuthState>& auth, HttpMethod method, std::string path,
                            std::optional<Json> body, UiLanguage language, const SharedReply& reply,
                            Answer (*read)(const AccessResult&, UiLanguage)) {
  authorized_request_then(
      *auth, method, std::move(path), std::move(body), std::nullopt, nullptr,
      [auth, language, reply, read](AccessResult answer) { settle(*reply, [&] { return read(answer, language); }); });
  return std::nullopt;
}

}  // namespace

Result<Json, ZoneListFailure> fetch_saved_zones(AuthState& auth, UiLanguage language) {
  return saved_zones_from(authorized_request(auth, HttpMethod::get, kZonesPath, std::nullopt), language);
}

Result<Json> zone_request_body(const Json& zone) {
  if (!zone.is_object()) return fail("coordinates are required");
  const auto name = zone.find("name");
  const std::string_view trimmed =
      name != zone.end() && name->is_string() ? trim_white_space(name->get_ref<const std::string&>()) : "";
  const auto coordinates = zone.find("coordinates");
  if (coordinates == zone.end() || !coordinates->is_array()) return fail("coordinates are required");
  if (coordinates->size() > kMaxZonePoints) {
    return fail("a zone has at most " + std::to_string(kMaxZonePoints) + " points");
  }

  Json body = Json::object();
  std::string sent_name;
  push_first_chars(sent_name, trimmed, kMaxZoneNameChars);
  body["name"] = std::move(sent_name);
  body["coordinates"] = *coordinates;
  const auto metadata = zone.find("metadata");
  if (metadata != zone.end() && metadata->is_object()) {
    if (to_json_text(*metadata).size() > kMaxZoneMetadataBytes) return fail("zone metadata is too large");
    body["metadata"] = *metadata;
  }
  const auto auto_summary = zone.find("autoSummary");
  if (auto_summary != zone.end() && auto_summary->is_boolean()) body["autoSummary"] = *auto_summary;
  return body;
}

std::optional<Answer> pelora_zones_list(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto shared = args.state(state.auth, "auth");
  if (!shared) return Answer::error(shared.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());
  return answer_later(*shared, HttpMethod::get, std::string(kZonesPath), std::nullopt, *language, reply,
                      zones_list_answer);
}

std::optional<Answer> pelora_zone_create(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto shared = args.state(state.auth, "auth");
  if (!shared) return Answer::error(shared.error());
  auto zone = args.required("zone", read::any);
  if (!zone) return Answer::error(zone.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());

  auto body = zone_request_body(*zone);
  if (!body) return Answer::error(body.error());
  return answer_later(*shared, HttpMethod::post, std::string(kZonesPath), std::move(*body), *language, reply,
                      zone_created_answer);
}

std::optional<Answer> pelora_zone_archive(AppState& state, const CommandArgs& args, const SharedReply& reply) {
  auto shared = args.state(state.auth, "auth");
  if (!shared) return Answer::error(shared.error());
  auto id = args.required("id", read::text);
  if (!id) return Answer::error(id.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());

  if (!is_valid_zone_id(*id)) {
    return Answer::error(LocalizedTexts{"Mã vùng không hợp lệ.", "Invalid zone id.", "รหัสเขตไม่ถูกต้อง"}.pick(*language));
  }
  return answer_later(*shared, HttpMethod::del, std::string(kZonesPath) + "/" + *id, std::nullopt, *language, reply,
                      zone_archived_answer);
}

}  // namespace pelora
