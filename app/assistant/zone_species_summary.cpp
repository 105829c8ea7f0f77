/*
 * Turns the habitat statistics and the point-summary item of each species into one record, and
 * ranks the records with the best habitat first. Statistics are paired with ids by position,
 * whereas items are found by id, so a species absent from the point summary still gets a record.
 * The sort value is read partly from the finished record and is dropped once the order is set.
 */
#include "app/assistant/zone_species_summary.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/assistant/fishing_conditions.h"
#include "app/assistant/tool_json.h"

namespace pelora {
namespace {

// Sorts species into tiers. With scores of 0 to 100, a mean inside the zone of 12 sorts as 12, a
// hotspot of 90 near the centre as -10, and a species with neither as -1000.
constexpr double kHotspotSortOffset = 100.0;
constexpr double kNoDataSortValue = -1000.0;

// At namespace scope, so a reference to it stays valid where a species has no item.
const Json kNull;

std::optional<double> number_member(const Json& object, std::string_view key) {
  const Json* member = member_of(object, key);
  if (member == nullptr || !member->is_number()) return std::nullopt;
  return member->get<double>();
}

Json habitat_in_zone(const LookupOutcome& outcome) {
  if (!outcome.is_data()) return nullptr;
  const Json& stats = outcome.data;
  if (!has_positive_count(stats)) {
    return {{"cells", 0}, {"high_share_pct", 0.0}, {"note", "no habitat mapped for this species inside the zone"}};
  }
  // Reading `count` through the pointer below relies on has_positive_count having passed.
  return {{"mean", rounded_number(member_of(stats, "mean"), 1)},
          {"max", rounded_number(member_of(stats, "max"), 1)},
          {"p75", rounded_number(member_of(stats, "p75"), 1)},
          {"high_share_pct", high_habitat_share_pct(stats)},
          {"cells", *member_of(stats, "count")},
          {"date", copied_at(stats, "/date")}};
}

Json nearest_high_habitat(const Json& item, const std::vector<LonLat>& zone_points) {
  const Json* hotspot = member_of(item, "nearest_hotspot");
  if (hotspot == nullptr || !hotspot->is_object()) return nullptr;
  const Json* core = member_of(*hotspot, "core");
  std::optional<double> lat;
  std::optional<double> lon;
  if (core != nullptr) {
    lat = number_member(*core, "lat");
    lon = number_member(*core, "lon");
  }
  // Both coordinates are needed; with only one, `inside_zone` is null, meaning unknown, rather
  // than false.
  const bool has_core = lat && lon;
  return {{"distance_km_from_centre", copied_at(*hotspot, "/distance_km")},
          {"inside_zone", has_core ? Json(point_in_polygon(zone_points, *lat, *lon)) : Json(nullptr)},
          {"score", copied_at(*hotspot, "/score")},
          {"class", copied_at(*hotspot, "/class")},
          {"core", has_core ? Json{{"lat", rounded_number(*lat, 5)},
                                   {"lon", rounded_number(*lon, 5)},
                                   {"position_dm", format_position_dm(*lat, *lon)}}
                            : Json(nullptr)},
          {"depth_m", copied_at(*hotspot, "/depth_m")},
          {"sst_c", copied_at(*hotspot, "/sst_c")},
          {"date", copied_at(*hotspot, "/resolved_date")}};
}

Json species_name(const Json& item, const std::string& species_id, UiLanguage language) {
  // Tries the UI language, then English, then Vietnamese; the species id is the last resort.
  for (const std::string& key :
       {"name_" + std::string(member_language(language)), std::string("name_en"), std::string("name_vi")}) {
    if (const Json* name = member_of(item, key)) return *name;
  }
  return species_id;
}

double sort_value(const LookupOutcome& outcome, const Json& record) {
  if (outcome.is_data() && has_positive_count(outcome.data)) {
    if (auto mean = number_member(outcome.data, "mean")) return *mean;
  }
  // Reads the hotspot score back from the record, so `nearest_high_habitat` must already be filled
  // in.
  const Json* score = value_at(record, "/nearest_high_habitat/score");
  if (score != nullptr && score->is_number()) return score->get<double>() - kHotspotSortOffset;
  return kNoDataSortValue;
}

}  // namespace

Json high_habitat_share_pct(const Json& stats) {
  const auto min = number_member(stats, "min");
  const auto max = number_member(stats, "max");
  if (!min || !max) return nullptr;
  // When all values lie on one side of the threshold the share is exact, and no histogram is
  // needed.
  if (*min >= kHighHabitatScore) return 100.0;
  if (*max < kHighHabitatScore) return 0.0;
  const Json* edges = value_at(stats, "/histogram/edges");
  const Json* counts = value_at(stats, "/histogram/counts");
  // A histogram of n counts needs n + 1 edges, because bin i runs from edge i to edge i + 1.
  if (edges == nullptr || counts == nullptr || !edges->is_array() || !counts->is_array() || counts->empty() ||
      counts->size() + 1 != edges->size()) {
    return nullptr;
  }
  double high = 0;
  double total = 0;
  for (std::size_t i = 0; i < counts->size(); ++i) {
    const Json& c = (*counts)[i];
    const Json& lo = (*edges)[i];
    const Json& hi = (*edges)[i + 1];
    if (!c.is_number() || !lo.is_number() || !hi.is_number()) return nullptr;
    const double count = c.get<double>();
    const double low_edge = lo.get<double>();
    const double high_edge = hi.get<double>();
    if (low_edge >= kHighHabitatScore) {
      high += count;
    } else if (high_edge > kHighHabitatScore && high_edge > low_edge) {
      // A bin that straddles the threshold counts in part, as if its cells were spread evenly.
      // With a threshold of 75, a bin from 70 to 80 holding 40 cells adds 5 * 40 / 10 = 20.
      high += (high_edge - kHighHabitatScore) * count / (high_edge - low_edge);
    }
    total += count;
  }
  // Written as a negation so that a NaN total is turned away along with zero.
  if (!(total > 0)) return nullptr;
  return rounded_number(high * 100 / total, 0);
}

std::vector<Json> zone_habitat_summary(const std::vector<std::string>& species_ids,
                                       const std::vector<LookupOutcome>& habitat,
                                       const std::map<std::string, Json, std::less<>>& items,
                                       const std::vector<LonLat>& zone_points, UiLanguage language) {
  struct Ranked {
    double sort_value;
    Json record;
  };
  std::vector<Ranked> ranked;
  const std::size_t pairs = std::min(species_ids.size(), habitat.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::string& id = species_ids[i];
    const auto found = items.find(id);
    const Json& item = found != items.end() && found->second.is_object() ? found->second : kNull;
    Json record = {{"species_id", id},
                   {"name", species_name(item, id, language)},
                   {"available_in_region", copied_at(item, "/available_in_region")},
                   {"verdict_at_centre", copied_at(item, "/verdict")},
                   {"can_fish_now_at_centre", copied_at(item, "/can_fish_now")},
                   {"protected_by_active_closure", copied_at(item, "/protected_by_active_closure")},
                   {"habitat_in_zone", habitat_in_zone(habitat[i])},
                   {"nearest_high_habitat", nearest_high_habitat(item, zone_points)}};
    // Computed before the record is moved into `ranked`.
    const double value = sort_value(habitat[i], record);
    ranked.push_back({value, std::move(record)});
  }
  // The stable sort keeps the requested order among equal values, such as several species without
  // data.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Ranked& a, const Ranked& b) { return a.sort_value > b.sort_value; });
  std::vector<Json> out;
  out.reserve(ranked.size());
  for (auto& entry : ranked) out.push_back(std::move(entry.record));
  return out;
}

}  // namespace pelora
