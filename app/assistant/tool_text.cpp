/*
 * Turns loosely formed input into text the tools can rely on: dates, short ids and names are
 * either brought to one strict form or given up as nullopt. tool_date_arg picks a date text and
 * has calendar_date judge it, while the compass lookup takes its column from compass_point_index
 * and its row from the language.
 */
#include "app/assistant/tool_text.h"

#include <chrono>

#include "core/base/unicode_text.h"
#include "core/geo/sea_geometry.h"

namespace pelora {
namespace {

// The names run clockwise from north in steps of 45°, and the position in the array is the index
// that compass_point_index gives.
struct CompassRow {
  UiLanguage language;
  std::string_view names[8];
};

// The first row doubles as the fallback for a language without a row, so moving it changes that
// fallback.
constexpr CompassRow kCompass[] = {
    {UiLanguage::vi, {"Bắc", "Đông Bắc", "Đông", "Đông Nam", "Nam", "Tây Nam", "Tây", "Tây Bắc"}},
    {UiLanguage::en, {"N", "NE", "E", "SE", "S", "SW", "W", "NW"}},
    {UiLanguage::th,
     {"เหนือ", "ตะวันออกเฉียงเหนือ", "ตะวันออก", "ตะวันออกเฉียงใต้", "ใต้", "ตะวันตกเฉียงใต้", "ตะวันตก", "ตะวันตกเฉียงเหนือ"}},
    {UiLanguage::zh_cn, {"北", "东北", "东", "东南", "南", "西南", "西", "西北"}},
    {UiLanguage::zh_tw, {"北", "東北", "東", "東南", "南", "西南", "西", "西北"}},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The caller must have checked that the text is all digits. At most four are passed, so the int
// cannot overflow.
int digits_value(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<std::chrono::year_month_day> calendar_date(std::string_view text) {
  // The length is tested first, which keeps the fixed indexes here and in the loop within the
  // text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (!is_digit(text[i])) return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year(digits_value(text.substr(0, 4))),
                                         std::chrono::month(static_cast<unsigned>(digits_value(text.substr(5, 2)))),
                                         std::chrono::day(static_cast<unsigned>(digits_value(text.substr(8, 2))))};
  // The digits may still name no real day: 2024-02-29 passes, 2023-02-29 and month 13 do not.
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string_view compass_point_name(double bearing, UiLanguage language) {
  const int index = compass_point_index(bearing);
  for (const CompassRow& row : kCompass) {
    if (row.language == language) return row.names[index];
  }
  return kCompass[0].names[index];
}

// Only a "date" that is a string counts as given. A number or null there falls through to the
// map's date, while an empty or misspelt string becomes the candidate, fails the calendar check
// and gives nullopt.
std::optional<std::string> tool_date_arg(const Json& arguments, const MapContext& map) {
  std::optional<std::string> candidate;
  if (arguments.is_object()) {
    const auto it = arguments.find("date");
    if (it != arguments.end() && it->is_string()) candidate = it->get<std::string>();
  }
  if (!candidate) candidate = map.date;
  if (!candidate || !calendar_date(*candidate)) return std::nullopt;
  return candidate;
}

std::optional<std::string> checked_short_id(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  // The limit applies after trimming, so surrounding white space does not count towards the 48
  // bytes.
  if (trimmed.empty() || trimmed.size() > kShortIdMaxBytes) return std::nullopt;
  for (const char c : trimmed) {
    const bool ok = (c >= 'a' && c <= 'z') || is_digit(c) || c == '_' || c == '-';
    if (!ok) return std::nullopt;
  }
  return std::string(trimmed);
}

std::optional<std::string> first_clean_text(const std::vector<std::optional<std::string>>& candidates) {
  for (const auto& candidate : candidates) {
    if (!candidate) continue;
    std::string clean = collapse_whitespace(*candidate, kCleanNameChars);
    // A candidate of nothing but white space ends up empty here, and the next one gets its turn.
    if (!clean.empty()) return clean;
  }
  return std::nullopt;
}

Json string_list_json(const std::vector<std::string>& texts) { return Json(texts); }

}  // namespace pelora
