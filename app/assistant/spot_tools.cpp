/*
 * Carries out the model's save, update, delete and list calls on the spot book. The three changing
 * tools share one order: check the turn's cap, get the stores, read the arguments, change the
 * book, and only then count the change and emit SpotsChanged, so a refused call neither uses up
 * the cap nor redraws the page. Listing changes nothing and has no cap; it filters, measures,
 * sorts and cuts the book in that order. The counters live in the turn state that the calls of one
 * answer share through the context.
 */
#include "app/assistant/spot_tools.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/assistant/assistant_state.h"
#include "app/assistant/tool_json.h"
#include "app/assistant/tool_text.h"
#include "app/assistant/vessel_tools.h"
#include "core/base/number_text.h"
#include "core/base/unicode_text.h"
#include "core/geo/distance_order.h"
#include "core/spots/spot_book.h"
#include "core/store/vessel_positions.h"

namespace pelora {
namespace {

// Used when list_limit gives none: a missing limit, a fraction, a text or a negative number.
constexpr std::int64_t kDefaultListLimit = 20;
constexpr std::uint64_t kMaxListLimit = 100;

// A member that is a JSON string, untrimmed: the spot book trims.
std::optional<std::string> plain_text(const Json& arguments, const char* key) {
  // Null, a number and a missing member all read as none, so a caller cannot tell them apart.
  const auto found = arguments.find(key);
  if (found == arguments.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// The string elements of a `species` array; an array without strings is an empty list,
// which still clears the spot's species on an update.
std::optional<std::vector<std::string>> species_arg(const Json& arguments) {
  const auto found = arguments.find("species");
  if (found == arguments.end() || !found->is_array()) return std::nullopt;
  std::vector<std::string> species;
  for (const Json& item : *found) {
    // Other elements are skipped without an error: ["tuna", 5] gives just "tuna".
    if (item.is_string()) species.push_back(item.get<std::string>());
  }
  return species;
}

// A member that is a JSON integer (written with or without a sign), as a signed value;
// none for fractions, texts and integers beyond the signed 64-bit range.
std::optional<std::int64_t> integer_member(const Json& arguments, const char* key) {
  const auto found = arguments.find(key);
  if (found == arguments.end() || !found->is_number_integer()) return std::nullopt;
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    // Compared while still unsigned: 9223372036854775808 is one past the signed maximum and would
    // turn negative in the cast.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value);
  }
  return found->get<std::int64_t>();
}

// Whole numbers 0 to 255 go to the book, which refuses 0 and 6..255 with its own text;
// a fraction or a text counts as no rating.
Result<std::optional<std::uint8_t>> rating_arg(const Json& arguments) {
  const auto found = arguments.find("rating");
  if (found == arguments.end() || !found->is_number_integer()) return std::optional<std::uint8_t>{};
  const std::optional<std::int64_t> rating = integer_member(arguments, "rating");
  // The range is checked before the narrowing cast, which would otherwise turn 261 into 5 and
  // store it as a valid rating. An integer too large for 64 signed bits comes back as none and
  // fails here too.
  if (!rating || *rating < 0 || *rating > 255) return fail("rating must be 1-5");
  return std::optional<std::uint8_t>(static_cast<std::uint8_t>(*rating));
}

Result<std::int64_t> id_arg(const Json& arguments) {
  // Only a JSON integer counts; the text "7" is reported as a missing id.
  const std::optional<std::int64_t> id = integer_member(arguments, "id");
  if (!id) return fail("missing fishing ground id");
  return *id;
}

// The optional fields a save or an edit may give.
Result<SpotInput> spot_fields(const Json& arguments) {
  // The rating is the only field here that can fail; other unusable members are read as not given.
  // Position and source are left for the caller to set.
  auto rating = rating_arg(arguments);
  if (!rating) return fail(rating.error());
  SpotInput input;
  input.name = plain_text(arguments, "name");
  input.note = plain_text(arguments, "note");
  input.species = species_arg(arguments);
  input.depth_m = number_arg(arguments, "depth_m");
  input.rating = *rating;
  return input;
}

// A whole number from 0 up, at most 100; 0 still lists one spot.
std::optional<std::int64_t> list_limit(const Json& arguments) {
  const auto found = arguments.find("limit");
  if (found == arguments.end() || !found->is_number_integer()) return std::nullopt;
  if (found->is_number_unsigned()) {
    // Clamped before the cast, so even the largest unsigned value becomes 100 and not a negative
    // number.
    return static_cast<std::int64_t>(std::clamp<std::uint64_t>(found->get<std::uint64_t>(), 1, kMaxListLimit));
  }
  const auto limit = found->get<std::int64_t>();
  // Gives none, not 1, so a limit of -5 lists the default 20 while 0 lists one.
  if (limit < 0) return std::nullopt;
  return std::clamp<std::int64_t>(limit, 1, static_cast<std::int64_t>(kMaxListLimit));
}

// Finds `query` anywhere in the name, the note or a single species. The query must already be
// lower case, as only the spot's side is converted here.
bool spot_matches(const FishingSpot& spot, const std::string& query) {
  if (lower_case(spot.name).find(query) != std::string::npos) return true;
  if (spot.note && lower_case(*spot.note).find(query) != std::string::npos) return true;
  return std::any_of(spot.species.begin(), spot.species.end(),
                     [&](const std::string& species) { return lower_case(species).find(query) != std::string::npos; });
}

// The verb of a change in each language; the summary quotes the spot's name after it.
struct ChangeVerb {
  std::string_view vi, en, th, zh_cn, zh_tw;
};
constexpr ChangeVerb kUpdated{"Đã cập nhật", "Updated", "อัปเดต", "已更新", "已更新"};
constexpr ChangeVerb kDeleted{"Đã xóa", "Deleted", "ลบ", "已删除", "已刪除"};

std::string changed_summary(const ChangeVerb& verb, const std::string& name, UiLanguage language) {
  // Vietnamese breaks out to the last return, so each path yields a text. Thai also needs a
  // closing word after the name, which is why the verb alone does not make the sentence.
  switch (language) {
    case UiLanguage::en:
      return std::string(verb.en) + " \"" + name + "\"";
    case UiLanguage::th:
      return std::string(verb.th) + " \"" + name + "\" แล้ว";
    case UiLanguage::zh_cn:
      return std::string(verb.zh_cn) + "「" + name + "」";
    case UiLanguage::zh_tw:
      return std::string(verb.zh_tw) + "「" + name + "」";
    case UiLanguage::vi:
      break;
  }
  return std::string(verb.vi) + " \"" + name + "\"";
}

std::string saved_summary(const FishingSpot& spot, UiLanguage language) {
  // Taken from the stored spot, so the text shows the position that was saved even when it came
  // from the own vessel.
  const std::string position = format_position_dm(spot.lat, spot.lon);
  switch (language) {
    case UiLanguage::en:
      return "Saved \"" + spot.name + "\" at " + position;
    case UiLanguage::th:
      return "บันทึก \"" + spot.name + "\" ที่ " + position + " แล้ว";
    case UiLanguage::zh_cn:
      return "已保存「" + spot.name + "」，位置 " + position;
    case UiLanguage::zh_tw:
      return "已儲存「" + spot.name + "」，位置 " + position;
    case UiLanguage::vi:
      break;
  }
  return "Đã lưu \"" + spot.name + "\" tại " + position;
}

// Whether the turn has already made `cap` changes of one kind. Outside a turn (the
// executors called on their own) nothing is counted.
bool turn_reached(const ToolCallContext& context, int TurnToolState::*count, int cap) {
  // The member pointer picks the counter, so one function serves saves, updates and deletions.
  // With a cap of 3, the call after three counted deletions is the first refused.
  return context.turn != nullptr && context.turn->*count >= cap;
}

// To be called only once the book has accepted the change; counting earlier would let failed calls
// use up the cap.
void count_change(const ToolCallContext& context, int TurnToolState::*count) {
  if (context.turn != nullptr) ++(context.turn->*count);
}

std::string listed_summary(std::size_t total, UiLanguage language) {
  const std::string n = std::to_string(total);
  switch (language) {
    case UiLanguage::en:
      return n + " fishing grounds";
    case UiLanguage::th:
      return "แหล่งประมง " + n + " แห่ง";
    case UiLanguage::zh_cn:
      return n + " 个渔场";
    case UiLanguage::zh_tw:
      return n + " 個漁場";
    case UiLanguage::vi:
      break;
  }
  return n + " ngư trường";
}

}  // namespace

// Coordinates go out unrounded; only the derived distance and bearing are rounded. Without a
// reference the three derived members are left out altogether, not set to null.
Json spot_to_tool_json(const FishingSpot& spot, const std::optional<LatLon>& reference, UiLanguage language) {
  Json out{{"id", spot.id},
           {"name", spot.name},
           {"lat", number_or_null(spot.lat)},
           {"lon", number_or_null(spot.lon)},
           {"position_dm", format_position_dm(spot.lat, spot.lon)},
           {"species", string_list_json(spot.species)},
           {"depth_m", number_or_null(spot.depth_m)},
           {"rating", spot.rating ? Json(*spot.rating) : Json(nullptr)},
           {"note", text_or_null(spot.note)},
           {"source", spot.source},
           {"saved_at", spot.created_at}};
  if (reference) {
    const double distance = great_circle_nm(reference->lat, reference->lon, spot.lat, spot.lon);
    const double bearing = initial_bearing_deg(reference->lat, reference->lon, spot.lat, spot.lon);
    out["distance_nm"] = number_or_null(round_half_away(distance, 1));
    // A bearing that is not finite has no integer value and casting it would be undefined, so it
    // becomes null.
    out["bearing_deg"] =
        std::isfinite(bearing) ? Json(static_cast<std::int64_t>(round_half_away(bearing, 0))) : Json(nullptr);
    // Named from the unrounded bearing, so rounding cannot push it into the neighbouring compass
    // point.
    out["bearing_name"] = std::string(compass_point_name(bearing, language));
  }
  return out;
}

ToolResult save_fishing_spot(const ToolCallContext& context, const Json& arguments) {
  // Checked before anything is read or stored, so a call over the cap has no effect.
  if (turn_reached(context, &TurnToolState::spot_saves, kSpotSavesPerTurn))
    return fail(std::string(kAskBeforeMoreSaves));
  auto stores = tool_stores(context);
  if (!stores) return fail(stores.error());
  const std::optional<double> lat = number_arg(arguments, "lat");
  const std::optional<double> lon = number_arg(arguments, "lon");
  const auto use_own = arguments.find("use_own_position");
  // Only a JSON true counts; the text "true" or the number 1 is ignored.
  const bool own_asked = use_own != arguments.end() && use_own->is_boolean() && use_own->get<bool>();

  SpotInput input;
  // An explicit request for the own position wins over given coordinates, and it is also the
  // fallback when neither is given. A lone lat, say 10.5 without lon, matches neither this branch
  // nor the next and is refused, so half a position is never completed from the vessel's.
  if (own_asked || (!lat && !lon)) {
    auto own = own_position_or_error((*stores)->ais, context.language);
    if (!own) return fail(own.error());
    input.lat = own->lat;
    input.lon = own->lon;
    // The source records where the coordinates came from: the vessel's AIS position here, the
    // model's arguments in the branch below.
    input.source = "own_vessel";
  } else if (lat && lon) {
    input.lat = lat;
    input.lon = lon;
    input.source = "ai";
  } else {
    return fail("both lat and lon are required");
  }
  auto fields = spot_fields(arguments);
  if (!fields) return fail(fields.error());
  // Moved over one by one, because assigning the whole of `fields` would overwrite the position
  // and source set above.
  input.name = std::move(fields->name);
  input.note = std::move(fields->note);
  input.species = std::move(fields->species);
  input.depth_m = fields->depth_m;
  input.rating = fields->rating;

  auto spot = create_spot((*stores)->spots, input);
  if (!spot) return fail(spot.error());
  // From here on the spot is stored, so the change is counted and announced; every failure has
  // returned before this.
  count_change(context, &TurnToolState::spot_saves);
  context.events.emit(assistant_event::SpotsChanged{});
  return ToolSuccess{spot_to_tool_json(*spot, std::nullopt, context.language), saved_summary(*spot, context.language)};
}

ToolResult update_fishing_spot(const ToolCallContext& context, const Json& arguments) {
  if (turn_reached(context, &TurnToolState::spot_updates, kSpotUpdatesPerTurn)) {
    return fail(std::string(kAskBeforeMoreUpdates));
  }
  auto stores = tool_stores(context);
  if (!stores) return fail(stores.error());
  auto id = id_arg(arguments);
  if (!id) return fail(id.error());
  auto input = spot_fields(arguments);
  if (!input) return fail(input.error());
  // No fallback to the own vessel here: an edit without coordinates must not move the spot to
  // where the ship is now. Either one may be given alone and is passed on as it is.
  input->lat = number_arg(arguments, "lat");
  input->lon = number_arg(arguments, "lon");

  auto spot = update_spot((*stores)->spots, *id, *input);
  if (!spot) return fail(spot.error());
  count_change(context, &TurnToolState::spot_updates);
  context.events.emit(assistant_event::SpotsChanged{});
  // Uses the name the book returned, so a rename shows the new name.
  return ToolSuccess{spot_to_tool_json(*spot, std::nullopt, context.language),
                     changed_summary(kUpdated, spot->name, context.language)};
}

ToolResult delete_fishing_spot(const ToolCallContext& context, const Json& arguments) {
  if (turn_reached(context, &TurnToolState::spot_deletions, kSpotDeletionsPerTurn)) {
    return fail(std::string(kAskBeforeMoreDeletions));
  }
  auto stores = tool_stores(context);
  if (!stores) return fail(stores.error());
  auto id = id_arg(arguments);
  if (!id) return fail(id.error());

  // Read before the deletion, since the answer and its summary still need the name once the spot
  // is gone.
  std::string name;
  {
    // The block ends this lock before delete_spot is given the same store.
    auto db = lock_spot_store((*stores)->spots);
    if (!db) return fail(db.error());
    auto spot = get_spot(**db, *id);
    if (!spot) return fail(spot.error());
    // An id that was never there is an error for the model, so a wrong guess is not reported as a
    // deletion.
    if (!*spot) return fail("no fishing ground #" + std::to_string(*id));
    name = (*spot)->name;
  }
  // A spot that vanished in between is gone all the same.
  if (auto deleted = delete_spot((*stores)->spots, *id); !deleted) return fail(deleted.error());
  count_change(context, &TurnToolState::spot_deletions);
  context.events.emit(assistant_event::SpotsChanged{});
  return ToolSuccess{Json{{"deleted", *id}, {"name", name}}, changed_summary(kDeleted, name, context.language)};
}

ToolResult list_fishing_spots(const ToolCallContext& context, const Json& arguments) {
  auto stores = tool_stores(context);
  if (!stores) return fail(stores.error());
  // The value is between 1 and 100 here, so the cast cannot meet a negative number.
  const auto limit = static_cast<std::size_t>(list_limit(arguments).value_or(kDefaultListLimit));
  std::string query;
  // Lower-cased as spot_matches requires. A query of white space only becomes empty and then
  // filters nothing.
  if (const auto text = plain_text(arguments, "query")) query = lower_case(trim_white_space(*text));

  std::optional<LatLon> origin;
  const std::optional<double> lat = number_arg(arguments, "lat");
  const std::optional<double> lon = number_arg(arguments, "lon");
  // Both are needed for an origin; one alone is ignored and the own vessel's position is tried
  // instead.
  if (lat && lon) {
    origin = LatLon{*lat, *lon};
  } else {
    auto own = latest_own_vessel_position((*stores)->ais);
    if (!own) return fail(own.error());
    // Unlike in a save, a missing own position is no failure: the list then comes without
    // distances.
    if (*own) origin = LatLon{(*own)->lat, (*own)->lon};
  }

  auto spots = list_spots((*stores)->spots);
  if (!spots) return fail(spots.error());
  // Holds pointers into `spots`, which must stay alive and unchanged until the JSON is built;
  // sorting moves the pairs, not the spots.
  std::vector<std::pair<double, const FishingSpot*>> kept;
  for (const FishingSpot& spot : *spots) {
    if (!query.empty() && !spot_matches(spot, query)) continue;
    // The 0.0 is a filler without an origin and is not used for sorting or shown.
    const double distance = origin ? great_circle_nm(origin->lat, origin->lon, spot.lat, spot.lon) : 0.0;
    kept.emplace_back(distance, &spot);
  }
  // Taken before the cut: 30 matches with a limit of 20 give a total of 30 and 20 listed spots, so
  // the model can see that more exist.
  const std::size_t total = kept.size();
  // Sorted before the cut, so the nearest spots are the ones kept. Without an origin the book's
  // own order stays.
  if (origin) order_by_distance(kept);
  if (kept.size() > limit) kept.resize(limit);

  Json listed = Json::array();
  for (const auto& entry : kept) listed.push_back(spot_to_tool_json(*entry.second, origin, context.language));
  // Stays null when there was no reference point, which tells the model why the spots carry no
  // distance.
  Json origin_json = nullptr;
  if (origin) origin_json = {{"lat", number_or_null(origin->lat)}, {"lon", number_or_null(origin->lon)}};
  Json output{{"total", total}, {"origin", std::move(origin_json)}, {"spots", std::move(listed)}};
  return ToolSuccess{std::move(output), listed_summary(total, context.language)};
}

}  // namespace pelora
