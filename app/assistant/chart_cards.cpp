/*
 * Turns the model's loose JSON arguments into a checked chart or map card and hands it to the
 * running answer. Each executor first calls its checker, which copies known members into a fresh
 * object, so unknown ones never reach the page. It then takes what the summary needs from the card
 * and passes the card on to deliver_card, which tests the room, assigns the id, stores the card
 * and emits it, in that order. The id counter is the only state that outlives a call.
 */
#include "app/assistant/chart_cards.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::array<std::string_view, 5> kChartKinds = {"bar", "pie", "line", "area", "scatter"};
constexpr std::array<std::string_view, 5> kPointKinds = {"own", "vessel", "spot", "hotspot", "point"};

constexpr std::size_t kTitleChars = 120;
constexpr std::size_t kLabelChars = 40;
constexpr std::size_t kSeriesNameChars = 60;
constexpr std::size_t kAxisChars = 40;
constexpr std::size_t kUnitChars = 20;
constexpr std::size_t kPlaceLabelChars = 60;

template <std::size_t N>
bool is_one_of(const std::array<std::string_view, N>& table, std::string_view text) {
  for (const std::string_view entry : table) {
    if (entry == text) return true;
  }
  return false;
}

// A member of an object, or null for anything else.
const Json* member(const Json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

// A missing member and one of another type look the same to the callers: both count as nothing
// given.
const Json* array_member(const Json& value, std::string_view key) {
  const Json* found = member(value, key);
  return found != nullptr && found->is_array() ? found : nullptr;
}

// Without a usable text the member is still written, as null, so the card has the same members
// whatever the model sent.
Json text_or_null(const Json& arguments, std::string_view key, std::size_t limit) {
  std::optional<std::string> text = text_arg(arguments, key, limit);
  return text ? Json(std::move(*text)) : Json(nullptr);
}

// A number sent as text, such as "12", is not converted; it counts as no number.
std::optional<double> finite_number(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// A number is written as its JSON text, so 2024 becomes "2024". Other types give an empty label
// instead of being skipped, because the labels and the series values are matched by position.
std::string chart_label(const Json& value) {
  if (value.is_string()) {
    std::string out;
    push_first_chars(out, value.get_ref<const std::string&>(), kLabelChars);
    return out;
  }
  if (value.is_number()) return value.dump();
  return {};
}

// An element that is not a finite number becomes null and keeps its place: [1, "x", 3] gives [1,
// null, 3], so the 3 stays under the third label.
Json series_values(const Json& series) {
  Json values = Json::array();
  const Json* data = array_member(series, "data");
  if (data == nullptr) return values;
  for (std::size_t i = 0; i < data->size() && i < kChartValues; ++i) {
    const std::optional<double> number = finite_number((*data)[i]);
    values.push_back(number ? Json(*number) : Json(nullptr));
  }
  return values;
}

// A missing or out-of-range coordinate drops the whole point, while an unknown kind only falls
// back to "point" and an unusable label to null.
std::optional<Json> map_point(const Json& element) {
  const std::optional<double> lat = number_arg(element, "lat");
  const std::optional<double> lon = number_arg(element, "lon");
  if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
  const Json* kind = member(element, "kind");
  const bool known =
      kind != nullptr && kind->is_string() && is_one_of(kPointKinds, kind->get_ref<const std::string&>());
  return Json{{"kind", known ? kind->get<std::string>() : "point"},
              {"label", text_or_null(element, "label", kPlaceLabelChars)},
              {"lat", *lat},
              {"lon", *lon}};
}

// The order is longitude first, as in GeoJSON, which is why the first element may reach 180 and
// the second only 90. Elements after the second are dropped: [106.7, 10.3, 5] gives [106.7, 10.3].
std::optional<Json> line_pair(const Json& element) {
  if (!element.is_array() || element.size() < 2) return std::nullopt;
  const std::optional<double> lon = finite_number(element[0]);
  const std::optional<double> lat = finite_number(element[1]);
  if (!lon || !lat || std::fabs(*lon) > 180 || std::fabs(*lat) > 90) return std::nullopt;
  return Json::array({*lon, *lat});
}

std::optional<Json> map_line(const Json& element) {
  Json coords = Json::array();
  if (const Json* given = array_member(element, "coords")) {
    // The limit counts the pairs given, not the pairs kept, so invalid ones use it up too. A
    // skipped pair leaves no gap: its neighbours are joined directly.
    for (std::size_t i = 0; i < given->size() && i < kMapLinePairs; ++i) {
      if (std::optional<Json> pair = line_pair((*given)[i])) coords.push_back(std::move(*pair));
    }
  }
  // One position draws nothing, so a line needs two that passed the check.
  if (coords.size() < 2) return std::nullopt;
  return Json{{"coords", std::move(coords)}, {"label", text_or_null(element, "label", kPlaceLabelChars)}};
}

// Fills the first "{}" only; a pattern without one comes back unchanged.
std::string replace_braces(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  const std::size_t at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

std::string map_summary(std::size_t points, UiLanguage language) {
  std::string_view pattern;
  switch (language) {
    case UiLanguage::en:
      pattern = "Map with {} points";
      break;
    case UiLanguage::th:
      pattern = "สร้างแผนที่ {} จุด";
      break;
    case UiLanguage::zh_cn:
      pattern = "已生成 {} 个点的地图";
      break;
    case UiLanguage::zh_tw:
      pattern = "已產生 {} 個點的地圖";
      break;
    case UiLanguage::vi:
      pattern = "Đã tạo bản đồ {} điểm";
      break;
  }
  return replace_braces(pattern, std::to_string(points));
}

// The card gets its id only now, after every check: a failed call takes none.
ToolResult deliver_card(const ToolCallContext& context, Json card, std::string summary) {
  // Nothing has been stored or emitted yet, so a card refused here leaves the answer and the page
  // as they were, and the model reads why.
  if (to_json_text(card).size() > context.parts.room()) return fail(std::string(kNoRoomForCard));
  std::string id = new_artifact_id();
  card["id"] = id;
  // The parts must get the card before the event does, because the emit moves it away.
  push_artifact_part(context.parts, card);
  context.events.emit(assistant_event::Artifact{std::move(card)});
  return ToolSuccess{Json{{"artifact_id", std::move(id)}, {"show", true}}, std::move(summary)};
}

}  // namespace

std::string new_artifact_id() {
  static std::atomic<std::uint64_t> counter{0};
  // fetch_add returns the value before the addition, so the first caller gets 1. The atomic
  // counter, not the clock, keeps ids apart within a process: two cards made in the same
  // millisecond still end in different numbers.
  const std::uint64_t taken = counter.fetch_add(1) + 1;
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return "a" + std::to_string(ms) + "-" + std::to_string(taken);
}

Result<Json> checked_chart_card(const Json& arguments) {
  std::string kind = "bar";
  // A missing kind, or one that is not a text, means a bar chart. A text outside the table fails
  // instead, so the model learns that its choice is not drawn.
  if (const Json* given = member(arguments, "kind"); given != nullptr && given->is_string()) {
    kind = given->get<std::string>();
    if (!is_one_of(kChartKinds, kind)) return fail("unsupported chart kind " + kind);
  }
  Json labels = Json::array();
  // The labels are collected before the series, since each series is checked against their number.
  if (const Json* x = array_member(arguments, "x")) {
    for (std::size_t i = 0; i < x->size() && i < kChartLabels; ++i) labels.push_back(chart_label((*x)[i]));
  }
  Json series = Json::array();
  if (const Json* given = array_member(arguments, "series")) {
    for (std::size_t i = 0; i < given->size() && i < kChartSeries; ++i) {
      const Json& element = (*given)[i];
      Json values = series_values(element);
      // A series without data is skipped before the length check, so it cannot fail a chart whose
      // other series are good.
      if (values.empty()) continue;
      // Both sizes are taken after the cuts: 500 labels and 450 values both shrink to 400 and
      // match, while 3 values against 2 labels fail the call. Without labels the lengths are not
      // compared, and series may differ in length.
      if (!labels.empty() && values.size() != labels.size()) {
        return fail("series data has " + std::to_string(values.size()) + " values but x has " +
                    std::to_string(labels.size()));
      }
      series.push_back(
          Json{{"name", text_arg(element, "name", kSeriesNameChars).value_or("")}, {"data", std::move(values)}});
    }
  }
  if (series.empty()) return fail("chart needs at least one series with data");
  // The other kinds may go without labels; in a pie nothing else would tell the slices of a series
  // apart.
  if (kind == "pie" && labels.empty()) return fail("pie chart needs x labels");
  return Json{{"type", "chart"},
              {"kind", std::move(kind)},
              {"title", text_arg(arguments, "title", kTitleChars).value_or("")},
              {"x", std::move(labels)},
              {"series", std::move(series)},
              {"xLabel", text_or_null(arguments, "x_label", kAxisChars)},
              {"yLabel", text_or_null(arguments, "y_label", kAxisChars)},
              {"unit", text_or_null(arguments, "unit", kUnitChars)}};
}

Result<Json> checked_map_card(const Json& arguments) {
  Json points = Json::array();
  if (const Json* given = array_member(arguments, "points")) {
    // As with the pairs of a line, the limit applies to the elements given, so a valid point after
    // the first 200 is not reached even when earlier ones were dropped.
    for (std::size_t i = 0; i < given->size() && i < kMapPoints; ++i) {
      if (std::optional<Json> point = map_point((*given)[i])) points.push_back(std::move(*point));
    }
  }
  Json lines = Json::array();
  if (const Json* given = array_member(arguments, "lines")) {
    for (std::size_t i = 0; i < given->size() && i < kMapLines; ++i) {
      if (std::optional<Json> line = map_line((*given)[i])) lines.push_back(std::move(*line));
    }
  }
  // Either list is enough: a map of lines without points is drawn, and so is the reverse.
  if (points.empty() && lines.empty()) return fail("map needs at least one valid point or line");
  return Json{{"type", "map"},
              {"title", text_arg(arguments, "title", kTitleChars).value_or("")},
              {"points", std::move(points)},
              {"lines", std::move(lines)}};
}

ToolResult run_show_chart(const ToolCallContext& context, const Json& arguments) {
  Result<Json> card = checked_chart_card(arguments);
  if (!card) return fail(std::move(card).error());
  // A copy, because the card is moved into deliver_card while the summary still needs the title.
  const std::string title = (*card)["title"].get<std::string>();
  // With an empty title the joined text ends in a space, which the trim removes: "Chart: " becomes
  // "Chart:".
  const std::string summary = std::string(
      trim_white_space(LocalizedTexts{"Đã vẽ biểu đồ:", "Chart:", "สร้างกราฟ:"}.pick(context.language) + " " + title));
  return deliver_card(context, std::move(*card), summary);
}

ToolResult run_show_map(const ToolCallContext& context, const Json& arguments) {
  Result<Json> card = checked_map_card(arguments);
  if (!card) return fail(std::move(card).error());
  // Counts the points that were kept, not those given, and is read before the card is moved away.
  const std::size_t points = (*card)["points"].size();
  return deliver_card(context, std::move(*card), map_summary(points, context.language));
}

}  // namespace pelora
