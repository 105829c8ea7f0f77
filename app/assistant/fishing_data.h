// The assistant's fishing-data lookups on the backend: one request routine that sends a
// request as the signed-in user and sorts its answer into data, "not offered" or a
// failure text, and the four lookups the data tools make with it (closures, a species
// summary at a point, statistics of a layer or of a species' habitat inside a box).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/account/auth_state.h"
#include "app/http/http_client.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"

namespace pelora {

// What every lookup needs: the session, the turn's language (failure texts and the
// `language` query value) and the turn's cancel flag, which ends a lookup still out.
struct DataContext {
  AuthState& auth;
  UiLanguage language = UiLanguage::vi;
  const std::atomic<bool>* cancel = nullptr;
};

struct LookupOutcome {
  enum class Kind {
    data,           // `data` holds the answer, its lone `result` envelope removed
    not_available,  // the backend answered 404: it does not offer this data
    failed,         // `failure` holds the text for the model (localized where it says so)
  };
  Kind kind = Kind::failed;
  Json data;
  std::string failure;

  static LookupOutcome of_data(Json value) { return {Kind::data, std::move(value), {}}; }
  static LookupOutcome not_offered() { return {Kind::not_available, nullptr, {}}; }
  static LookupOutcome failed_with(std::string text) { return {Kind::failed, nullptr, std::move(text)}; }
  bool is_data() const { return kind == Kind::data; }
};

using QueryPairs = std::vector<std::pair<std::string_view, std::string>>;

using GeoBox = std::array<double, 4>;  // west, south, east, north

inline constexpr std::chrono::seconds kClosuresTimeout{30};
inline constexpr std::chrono::seconds kPointSummaryTimeout{45};
inline constexpr std::chrono::seconds kLayerStatsTimeout{30};
inline constexpr std::chrono::seconds kZoneSummaryTimeout{60};

// The path alone for no pairs; else path + "?" + key=value pairs joined by "&", every key
// and value form-encoded.
std::string request_target(std::string_view path, const QueryPairs& query);

// "105.1234,8.5000,107.0000,10.2500": four decimals each, ties to even.
std::string box_query_text(const GeoBox& box);

// The sign-in text of the assistant and "Cannot reach the Pelora data server", in the
// context's language.
std::string data_sign_in_text(UiLanguage language);
std::string data_unreachable_text(UiLanguage language);

// The failure of a 2xx answer that is not the data asked for: not JSON (a sign-in page
// of the harbour's network, a body cut after its head) or JSON without the shape the
// lookup reads. Told to the model as a failure, never as an empty list.
inline constexpr std::string_view kUnreadableData = "unreadable Pelora data";

// One request to the backend as the signed-in user, with `timeout` in place of the
// client's whole-request limit. A 2xx answer that is not JSON (or is null) fails with
// kUnreadableData; the backend's own 404 is not_available; 401 (after the session's one
// renewal) the sign-in text; another answer of the backend's "Pelora API <status>"; the
// network's answer in its place (`answer_word`: a redirect, a proxy's page) the
// unreachable text. The shape of the data is the lookups' to check.
LookupOutcome data_server_get(const DataContext& context, HttpMethod method, std::string_view path,
                              const QueryPairs& query, const std::optional<Json>& body, std::chrono::seconds timeout);

// GET /api/pelora/closures: status, then bbox and date when given. Data is an object
// with a `features` list.
LookupOutcome fetch_closures(const DataContext& context, std::string_view status, const std::optional<GeoBox>& box,
                             const std::optional<std::string>& date);

struct PointSummaryQuery {
  double lat = 0;
  double lon = 0;
  bool include_environment = true;
  std::optional<std::string> time;
  std::vector<std::string> species_ids;  // none: every species
  std::optional<double> max_nearby_km;
};

// GET /api/pelora/species/point-summary; a 404 is the failure "Pelora API 404" (the
// summary is always offered), so the outcome is data or failed. Data is an object with
// at least one of `summary`, `species`, `closures` and `environment`.
LookupOutcome fetch_point_summary(const DataContext& context, const PointSummaryQuery& query);

// GET /api/ocean/<layer>/stats with bbox and time. The layer id enters the path as it
// is: an id that could change the path is refused before anything is sent. Data is an
// object with a number `count` (0: nothing inside the box).
LookupOutcome fetch_layer_stats(const DataContext& context, std::string_view layer_id, const GeoBox& box,
                                const std::optional<std::string>& time);

// The statistics of the layer "fish-habitat-<species>".
LookupOutcome fetch_habitat_stats(const DataContext& context, std::string_view species_id, const GeoBox& box,
                                  const std::optional<std::string>& time);

// POST /api/mobile-marine/fishing-zones/summary with the zone and its layers as `body`.
// Data is an object with a `layerSummaries` list.
LookupOutcome fetch_zone_summary(const DataContext& context, const Json& body);

}  // namespace pelora
