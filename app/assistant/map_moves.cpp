/*
 * Checks a model's arguments and turns them into map events. A direct move is validated and
 * emitted as "fly_to" at once. A proposal runs through one picker per kind of content, all adding
 * what they refuse to a single dropped list; if anything usable remains, one object is built,
 * stored in the answer's parts and emitted under the same id. Failures return before any event or
 * part is written, so a refused call leaves no trace on the page.
 */
#include "app/assistant/map_moves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/assistant/chart_cards.h"
#include "app/assistant/tool_text.h"
#include "core/base/number_text.h"
#include "core/base/unicode_text.h"
#include "core/geo/sea_geometry.h"

namespace pelora {
namespace {

// The tables below are matched exactly, case included; an id that differs in one letter is
// refused.
constexpr std::array<std::string_view, 5> kPresetIds = {"ws-tuna", "ws-small-pelagic", "ws-squid", "ws-weather",
                                                        "ws-boundaries"};
constexpr std::array<std::string_view, 7> kSpeciesLayerIds = {
    "ca_noi_nho", "ca_ngu_dai_duong", "ca_ngu_vay_vang", "ca_thu", "ca_chich", "muc", "ca_bac_ma"};
constexpr std::array<std::string_view, 10> kWeatherLayerIds = {
    "wave-heights", "swell-heights",      "wind-speeds",       "wind-gusts",        "radar",
    "precip",       "satellite-geocolor", "tropical-cyclones", "lightning-strikes", "pressure-msl"};

constexpr std::size_t kLabelChars = 60;
constexpr double kDefaultFlyZoom = 9;
constexpr double kMinFlyZoom = 2;
constexpr double kMaxFlyZoom = 16;

constexpr std::size_t kTitleChars = 80;
constexpr std::size_t kReasonChars = 300;
constexpr std::size_t kPresetChars = 48;
constexpr std::size_t kDroppedChars = 48;
constexpr std::size_t kDateChars = 20;
constexpr std::size_t kOceanLayers = 6;
constexpr std::size_t kWeatherLayers = 4;
// Both ends count: with today at 10 May, dates from 7 May to 17 May are accepted.
constexpr int kDaysBack = 3;
constexpr int kDaysAhead = 7;
constexpr double kDefaultCenterZoom = 8;
constexpr double kMinCenterZoom = 3;
constexpr double kMaxCenterZoom = 14;

// The braces mark where nothing_to_propose puts the dropped list; the text must keep them, since
// the replacement there does not check that they were found.
constexpr std::string_view kNothingToPropose =
    "nothing to propose{}: give a preset, ocean_layers, species, weather_layers, date or center with ids from the "
    "workspace context or the schema";

template <std::size_t N>
bool is_one_of(const std::array<std::string_view, N>& table, std::string_view text) {
  return std::find(table.begin(), table.end(), text) != table.end();
}

bool contains(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string first_chars(std::string_view text, std::size_t count) {
  std::string out;
  push_first_chars(out, text, count);
  return out;
}

// The trimmed, non-empty texts of an array member, in order; anything else is skipped.
std::vector<std::string> listed_texts(const Json& arguments, std::string_view key) {
  std::vector<std::string> texts;
  // A missing key and a value that is not an array both give an empty list, so a malformed member
  // is ignored without being named as dropped.
  const auto it = arguments.find(key);
  if (it == arguments.end() || !it->is_array()) return texts;
  for (const Json& element : *it) {
    if (!element.is_string()) continue;
    const std::string_view trimmed = trim_white_space(element.get_ref<const std::string&>());
    if (!trimmed.empty()) texts.emplace_back(trimmed);
  }
  return texts;
}

// The Ocean ids the page said it can show, or none when it gave no list to check against.
std::optional<std::vector<std::string>> known_ocean_ids(const WorkspaceContext* workspace) {
  // No value differs from an empty list here: an empty list would make ocean_layers refuse every
  // id, while no value turns the membership check off.
  if (workspace == nullptr || !workspace->options || workspace->options->ocean.empty()) return std::nullopt;
  std::vector<std::string> known;
  for (const NamedId& option : workspace->options->ocean) known.push_back(option.id);
  // Layers already in the workspace count as known even when the options leave them out, so a
  // proposal can keep what is on the chart.
  for (const WorkspaceLayer& layer : workspace->ocean) known.push_back(layer.id);
  return known;
}

// Weather ids the page described, used beside the fixed table. A layer whose name is blank after
// cleaning, or whose id fails the short-id check, is left out and so cannot widen what
// weather_layers accepts.
std::vector<std::string> weather_on_screen(const WorkspaceContext* workspace) {
  std::vector<std::string> ids;
  if (workspace == nullptr) return ids;
  for (const NamedId& layer : workspace->weather) {
    if (collapse_whitespace(layer.name, kCleanNameChars).empty()) continue;
    if (std::optional<std::string> id = checked_short_id(layer.id)) ids.push_back(std::move(*id));
  }
  return ids;
}

// What one picker accepts and refuses. `taken` belongs to the picker, while `dropped` refers to
// the caller's list, which must outlive it and gathers the refusals of all pickers in call order.
struct Picked {
  std::vector<std::string> taken;
  std::vector<std::string>& dropped;

  void drop(std::string_view text) { dropped.push_back(first_chars(text, kDroppedChars)); }
};

// The order of the tests matters: validity, then repetition, then the limit. With six layers
// taken, a repeat of one of them is passed over silently, while a seventh different id is reported
// as dropped.
std::vector<std::string> ocean_layers(const Json& arguments, const WorkspaceContext* workspace,
                                      std::vector<std::string>& dropped) {
  const std::optional<std::vector<std::string>> known = known_ocean_ids(workspace);
  Picked picked{{}, dropped};
  for (const std::string& text : listed_texts(arguments, "ocean_layers")) {
    const std::optional<std::string> id = checked_short_id(text);
    // Without a known list, passing the short-id check is enough.
    if (!id || (known && !contains(*known, *id))) {
      picked.drop(text);
    } else if (contains(picked.taken, *id)) {
      continue;
    } else if (picked.taken.size() >= kOceanLayers) {
      picked.drop(text);
    } else {
      picked.taken.push_back(*id);
    }
  }
  return picked.taken;
}

// Needs no limit of its own: ids come from the fixed table and repeats are skipped, so at most
// seven remain. "muc_noi" followed by "muc_day" gives a single "muc" and drops nothing.
std::vector<std::string> species_layers(const Json& arguments, std::vector<std::string>& dropped) {
  Picked picked{{}, dropped};
  for (std::string text : listed_texts(arguments, "species")) {
    // Both squid ids of the lookups share the one squid layer of the map.
    if (text == "muc_noi" || text == "muc_day") text = "muc";
    if (!is_one_of(kSpeciesLayerIds, text)) {
      picked.drop(text);
    } else if (!contains(picked.taken, text)) {
      picked.taken.push_back(text);
    }
  }
  return picked.taken;
}

// Accepts an id from the fixed table or one already on the screen, then treats repeats and the
// limit as ocean_layers does.
std::vector<std::string> weather_layers(const Json& arguments, const WorkspaceContext* workspace,
                                        std::vector<std::string>& dropped) {
  const std::vector<std::string> on_screen = weather_on_screen(workspace);
  Picked picked{{}, dropped};
  for (const std::string& text : listed_texts(arguments, "weather_layers")) {
    if (!is_one_of(kWeatherLayerIds, text) && !contains(on_screen, text)) {
      picked.drop(text);
    } else if (contains(picked.taken, text)) {
      continue;
    } else if (picked.taken.size() >= kWeatherLayers) {
      picked.drop(text);
    } else {
      picked.taken.push_back(text);
    }
  }
  return picked.taken;
}

// Null means either that no date was given or that it was refused; only the refusal adds to
// `dropped`.
Json proposal_date(const Json& arguments, std::chrono::year_month_day today, std::vector<std::string>& dropped) {
  const std::optional<std::string> given = text_arg(arguments, "date", kDateChars);
  if (!given) return nullptr;
  const std::optional<std::chrono::year_month_day> date = calendar_date(*given);
  const std::chrono::sys_days day = std::chrono::sys_days(today);
  // Comparing as sys_days makes the window plain day arithmetic, right across month and year ends:
  // on 30 December, 6 January is seven days ahead and passes.
  if (date && std::chrono::sys_days(*date) >= day - std::chrono::days(kDaysBack) &&
      std::chrono::sys_days(*date) <= day + std::chrono::days(kDaysAhead)) {
    return date_text(*date);
  }
  dropped.push_back("date " + *given);
  return nullptr;
}

// A center that is absent or not an object is ignored; an object with a missing or out-of-range
// coordinate is dropped as a whole, since half a position is of no use.
Json proposal_center(const Json& arguments, std::vector<std::string>& dropped) {
  const auto it = arguments.find("center");
  if (it == arguments.end() || !it->is_object()) return nullptr;
  const std::optional<double> lat = number_arg(*it, "lat");
  const std::optional<double> lon = number_arg(*it, "lon");
  if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) {
    dropped.emplace_back("center");
    return nullptr;
  }
  // Zoom is never a reason to refuse: none gives 8, and 20 becomes 14.
  const double zoom = std::clamp(number_arg(*it, "zoom").value_or(kDefaultCenterZoom), kMinCenterZoom, kMaxCenterZoom);
  return Json{{"lat", round_half_away(*lat, 5)}, {"lon", round_half_away(*lon, 5)}, {"zoom", round_half_away(zoom, 1)}};
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += separator;
    out += text;
  }
  return out;
}

// With "abc" and "date 2020-01-01" dropped, the message starts "nothing to propose (dropped: abc,
// date 2020-01-01): give a preset". With nothing dropped, the braces simply vanish.
std::string nothing_to_propose(const std::vector<std::string>& dropped) {
  std::string message(kNothingToPropose);
  const std::string note = dropped.empty() ? "" : " (dropped: " + joined(dropped, ", ") + ")";
  // Only the first pair of braces is replaced, and it precedes the inserted text, so braces inside
  // a dropped id stay as they are.
  message.replace(message.find("{}"), 2, note);
  return message;
}

}  // namespace

ToolResult run_show_on_map(const ToolCallContext& context, const Json& arguments) {
  const std::optional<double> lat = number_arg(arguments, "lat");
  if (!lat) return fail("missing lat");
  const std::optional<double> lon = number_arg(arguments, "lon");
  if (!lon) return fail("missing lon");
  if (std::fabs(*lat) > 90 || std::fabs(*lon) > 180) {
    return fail(LocalizedTexts{"Tọa độ không hợp lệ", "Invalid coordinates", "พิกัดไม่ถูกต้อง"}.pick(context.language));
  }
  std::string label;
  // The label is optional: a missing or non-string one is sent as an empty text.
  if (const auto it = arguments.find("label"); it != arguments.end() && it->is_string()) {
    label = first_chars(it->get_ref<const std::string&>(), kLabelChars);
  }
  // Out-of-range zooms are pulled to the nearest limit: 1 becomes 2 and 40 becomes 16.
  const double zoom = std::clamp(number_arg(arguments, "zoom").value_or(kDefaultFlyZoom), kMinFlyZoom, kMaxFlyZoom);
  context.events.emit(assistant_event::MapAction{
      Json{{"type", "fly_to"}, {"lat", *lat}, {"lon", *lon}, {"zoom", zoom}, {"label", std::move(label)}}});
  const std::string summary =
      LocalizedTexts{"Đã đưa bản đồ tới", "Map moved to", "เลื่อนแผนที่ไปที่"}.pick(context.language) + " " +
      format_position_dm(*lat, *lon);
  return ToolSuccess{Json{{"show", true}}, summary};
}

ToolResult run_propose_map_view(const ToolCallContext& context, const Json& arguments,
                                std::chrono::year_month_day today) {
  const std::optional<std::string> title = text_arg(arguments, "title", kTitleChars);
  if (!title) return fail("title is required");
  const std::optional<std::string> reason = text_arg(arguments, "reason", kReasonChars);
  if (!reason) return fail("reason is required");
  // Null when the call carries no map or the map no workspace. Otherwise it points into the
  // context's map, so it is good only while that lives.
  const WorkspaceContext* workspace =
      context.map != nullptr && context.map->workspace ? &*context.map->workspace : nullptr;

  // Filled in the order preset, ocean, species, weather, date, center, which is the order the
  // model reads it back in.
  std::vector<std::string> dropped;
  Json preset = nullptr;
  if (const std::optional<std::string> given = text_arg(arguments, "preset", kPresetChars)) {
    if (is_one_of(kPresetIds, *given)) {
      preset = *given;
    } else {
      dropped.push_back(*given);
    }
  }
  std::vector<std::string> ocean = ocean_layers(arguments, workspace, dropped);
  std::vector<std::string> species = species_layers(arguments, dropped);
  std::vector<std::string> weather = weather_layers(arguments, workspace, dropped);
  Json date = proposal_date(arguments, today, dropped);
  Json center = proposal_center(arguments, dropped);
  // A title and a reason alone are not a proposal. This must stay ahead of the id, the stored part
  // and the event.
  if (preset.is_null() && ocean.empty() && species.empty() && weather.empty() && date.is_null() && center.is_null()) {
    return fail(nothing_to_propose(dropped));
  }

  std::string id = new_artifact_id();
  // Overwrites the first character, so the id keeps its length and starts with "p"; front()
  // requires a non-empty id.
  id.front() = 'p';
  // The id is copied here because the tool output below still needs it. An absent preset, date or
  // center stays in the object as null.
  const Json proposal{{"id", id},
                      {"title", *title},
                      {"reason", *reason},
                      {"preset", std::move(preset)},
                      {"oceanLayers", string_list_json(ocean)},
                      {"species", string_list_json(species)},
                      {"weatherLayers", string_list_json(weather)},
                      {"date", std::move(date)},
                      {"center", std::move(center)}};
  // Both forms come from the same object, so the stored card and the one shown live differ in
  // `type` alone.
  auto [stored, shown] = proposal_action(proposal);
  push_artifact_part(context.parts, std::move(stored));
  context.events.emit(assistant_event::MapAction{std::move(shown)});

  Json output{{"applied", false}, {"note", kProposalNote}, {"proposal_id", std::move(id)}, {"shown_as_card", true}};
  // The member exists only when something was refused.
  if (!dropped.empty()) output["dropped"] = string_list_json(dropped);
  const std::string summary = LocalizedTexts{"Đề xuất:", "Proposed:", "ข้อเสนอ:"}.pick(context.language) + " " + *title;
  return ToolSuccess{std::move(output), summary};
}

// The date is read inside the lambda, so an executor kept past midnight checks proposals against
// the new day.
ToolExecutor propose_map_view_executor(LocalDateSource today) {
  return [today = std::move(today)](const ToolCallContext& context, const Json& arguments) {
    return run_propose_map_view(context, arguments, today());
  };
}

std::pair<Json, Json> proposal_action(const Json& proposal) {
  Json stored = proposal;
  stored["type"] = "proposal";
  Json shown = proposal;
  shown["type"] = "propose";
  return {std::move(stored), std::move(shown)};
}

}  // namespace pelora
