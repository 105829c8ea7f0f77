// The page's language choice and the picker of a message's text for it.
//
// Messages are written at their point of use in Vietnamese, English and Thai; the two
// Chinese variants come from one fixed table keyed by the exact English wording
// (chinese_texts.h), checked while compiling.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/lib/chinese_texts.h"

namespace pelora {

enum class UiLanguage { vi, en, th, zh_cn, zh_tw };

// "zh-CN" / "zh-TW" for the Chinese variants, else the enumerator's name.
std::string_view language_code(UiLanguage language);

// Never fails: anything unknown, blank or missing is Vietnamese.
UiLanguage parse_language(std::optional<std::string_view> tag);

enum class ChineseScript { simplified, traditional };

// The table's Chinese version of an exact English text, or the English text unchanged.
std::string chinese_text(std::string_view english, ChineseScript script);

// A message in its three written languages; the Chinese variants come from the table of
// chinese_texts.h by the English text. Built while compiling: a text missing, or an
// English text without its Chinese row, does not build.
class LocalizedTexts {
 public:
  // An empty message, for a table row whose text is chosen elsewhere.
  constexpr LocalizedTexts() = default;
  consteval LocalizedTexts(std::string_view vi_text, std::string_view en_text, std::string_view th_text)
      : vi(vi_text), en(en_text), th(th_text) {
    if (vi.empty() || en.empty() || th.empty()) message_text_missing();
    if (!has_chinese_row(en)) english_text_has_no_chinese_row_in_chinese_texts_h();
  }

  std::string pick(UiLanguage language) const;

  std::string_view vi;
  std::string_view en;
  std::string_view th;

 private:
  static consteval bool has_chinese_row(std::string_view english) {
    for (const auto& row : kChineseTexts) {
      if (row.english == english) return !row.simplified.empty() && !row.traditional.empty();
    }
    return false;
  }
  // Not constant expressions: called while compiling, they stop the build with their name.
  static void message_text_missing();
  static void english_text_has_no_chinese_row_in_chinese_texts_h();
};

}  // namespace pelora
