// Small text rules the assistant's tools share: the compass name of a bearing in the
// reply language, the date a tool call asks for, the check of short catalogue ids, the
// first usable name among candidates, and a list of texts as JSON.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lib/records/map_context.h"
#include "app/lib/ui_language.h"
#include "core/base/json_text.h"

namespace pelora {

inline constexpr std::size_t kCleanNameChars = 60;
inline constexpr std::size_t kShortIdMaxBytes = 48;

// One of eight names ("N", "Bắc", "ตะวันออก", "东北", …) for an unrounded bearing.
std::string_view compass_point_name(double bearing, UiLanguage language);

// The call's "date" member when it is a text, else the map's date; kept only when it is
// a real calendar date written YYYY-MM-DD. A bad "date" member is not replaced by the
// map's date.
std::optional<std::string> tool_date_arg(const Json& arguments, const MapContext& map);

// A real calendar date written exactly YYYY-MM-DD.
std::optional<std::chrono::year_month_day> calendar_date(std::string_view text);

// The trimmed text when it is 1 to 48 bytes of lower-case ASCII letters, digits, "_" and
// "-"; upper case is refused, not lowered.
std::optional<std::string> checked_short_id(std::string_view text);

// The first candidate that still holds something after collapse_whitespace(…, 60),
// collapsed; absent candidates are skipped.
std::optional<std::string> first_clean_text(const std::vector<std::optional<std::string>>& candidates);

// The texts as a JSON array, in list order.
Json string_list_json(const std::vector<std::string>& texts);

}  // namespace pelora
