/*
 * Turns a language tag into one of five choices and picks the matching wording of a message.
 * parse_language folds a free-form tag into an enumerator; pick then returns the stored
 * Vietnamese, English or Thai text, or looks the English text up in the Chinese table. Vietnamese
 * is the fallback throughout.
 */
#include "app/lib/ui_language.h"

#include "app/lib/chinese_texts.h"
#include "core/base/unicode_text.h"

namespace pelora {

std::string_view language_code(UiLanguage language) {
  switch (language) {
    case UiLanguage::en:
      return "en";
    case UiLanguage::th:
      return "th";
    case UiLanguage::zh_cn:
      return "zh-CN";
    case UiLanguage::zh_tw:
      return "zh-TW";
    case UiLanguage::vi:
      break;
  }
  return "vi";
}

UiLanguage parse_language(std::optional<std::string_view> tag) {
  std::string norm(trim_white_space(tag.value_or("")));
  for (char& c : norm) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '_') c = '-';
  }
  // A shorter tag has no two-letter head. From here the first two bytes decide, except for
  // Chinese: " ZH_Hant " becomes "zh-hant" and gives zh_tw, while plain "zh" gives zh_cn.
  if (norm.size() < 2) return UiLanguage::vi;
  const std::string_view head(norm.data(), 2);
  if (head == "th") return UiLanguage::th;
  if (head == "en") return UiLanguage::en;
  if (head == "zh") {
    for (std::string_view marker : {"tw", "hant", "hk", "mo"}) {
      if (norm.find(marker) != std::string::npos) return UiLanguage::zh_tw;
    }
    return UiLanguage::zh_cn;
  }
  return UiLanguage::vi;
}

std::string chinese_text(std::string_view english, ChineseScript script) {
  for (const auto& row : kChineseTexts) {
    // Stopping here is right only while the rows are ordered by the length of their English text,
    // shortest first; a shorter row after a longer one would be missed.
    if (row.english.size() > english.size()) break;
    if (row.english == english) {
      return std::string(script == ChineseScript::simplified ? row.simplified : row.traditional);
    }
  }
  return std::string(english);
}

void LocalizedTexts::message_text_missing() {}
void LocalizedTexts::english_text_has_no_chinese_row_in_chinese_texts_h() {}

std::string LocalizedTexts::pick(UiLanguage language) const {
  switch (language) {
    case UiLanguage::en:
      return std::string(en);
    case UiLanguage::th:
      return std::string(th);
    case UiLanguage::zh_cn:
      return chinese_text(en, ChineseScript::simplified);
    case UiLanguage::zh_tw:
      return chinese_text(en, ChineseScript::traditional);
    case UiLanguage::vi:
      break;
  }
  return std::string(vi);
}

}  // namespace pelora
