// The page's language choice and the picker of a message's text for it.
//
// Messages are written at their point of use in Vietnamese, English and Thai; the two
// Chinese variants come from one fixed table keyed by the exact English wording.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelora {

enum class UiLanguage { vi, en, th, zh_cn, zh_tw };

// "zh-CN" / "zh-TW" for the Chinese variants, else the enumerator's name.
std::string_view language_code(UiLanguage language);

// Never fails: anything unknown, blank or missing is Vietnamese.
UiLanguage parse_language(std::optional<std::string_view> tag);

enum class ChineseScript { simplified, traditional };

// The table's Chinese version of an exact English text, or the English text unchanged.
std::string chinese_text(std::string_view english, ChineseScript script);

std::string localized_text(UiLanguage language, std::string_view vi, std::string_view en, std::string_view th);

// One message in its three written languages, for tables of messages.
struct LocalizedTexts {
  std::string_view vi;
  std::string_view en;
  std::string_view th;
  std::string pick(UiLanguage language) const { return localized_text(language, vi, en, th); }
};

}  // namespace pelora
