#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "app/lib/ui_language.h"

namespace pelora {
namespace {

TEST(UiLanguage, ParsesTags) {
  const struct {
    std::optional<std::string_view> tag;
    UiLanguage want;
  } cases[] = {
      {"zh-Hant", UiLanguage::zh_tw},
      {"zh_TW", UiLanguage::zh_tw},
      {"ZH-HK", UiLanguage::zh_tw},
      {"zh-MO", UiLanguage::zh_tw},
      {"zh-Hans-HK", UiLanguage::zh_tw},
      {"zh", UiLanguage::zh_cn},
      {"zh-CN", UiLanguage::zh_cn},
      {"zh-Hans", UiLanguage::zh_cn},
      {"en-US", UiLanguage::en},
      {"EN", UiLanguage::en},
      {"english", UiLanguage::en},
      {"th-TH", UiLanguage::th},
      {"Thai", UiLanguage::th},
      {"  th  ", UiLanguage::th},
      {"\u00A0th\u3000", UiLanguage::th},  // white space as Unicode defines it
      {"vi", UiLanguage::vi},
      {"vi-VN", UiLanguage::vi},
      {"fr", UiLanguage::vi},
      {"", UiLanguage::vi},
      {"   ", UiLanguage::vi},
      {std::nullopt, UiLanguage::vi},
      {"e", UiLanguage::vi},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_language(c.tag), c.want) << c.tag.value_or("<none>");
  }
}

TEST(UiLanguage, PicksTextsAndChineseByExactEnglish) {
  constexpr LocalizedTexts texts{"Mã vùng không hợp lệ.", "Invalid zone id.", "รหัสเขตไม่ถูกต้อง"};
  EXPECT_EQ(texts.pick(UiLanguage::vi), "Mã vùng không hợp lệ.");
  EXPECT_EQ(texts.pick(UiLanguage::en), "Invalid zone id.");
  EXPECT_EQ(texts.pick(UiLanguage::th), "รหัสเขตไม่ถูกต้อง");
  EXPECT_EQ(texts.pick(UiLanguage::zh_cn), "渔区编号无效。");
  EXPECT_EQ(texts.pick(UiLanguage::zh_tw), "漁區編號無效。");
  EXPECT_EQ(chinese_text("Invalid zone id", ChineseScript::simplified), "Invalid zone id");
  EXPECT_EQ(chinese_text("Invalid zone id.", ChineseScript::simplified), "渔区编号无效。");
}

// Whether `text` holds a CJK ideograph (U+4E00 to U+9FFF: three UTF-8 bytes, E4 to E9).
bool has_han(std::string_view text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xE4 && lead <= 0xE9) return true;
  }
  return false;
}

// Every native message is a LocalizedTexts, whose constructor refuses, while compiling, a
// text missing or an English text without its row here; this walks the rows themselves.
TEST(UiLanguage, EveryChineseRowHasBothScriptsInTheOrderTheLookupNeeds) {
  std::set<std::string_view> seen;
  std::size_t previous_length = 0;
  for (const auto& row : kChineseTexts) {
    EXPECT_TRUE(has_han(row.simplified)) << row.english;
    EXPECT_TRUE(has_han(row.traditional)) << row.english;
    EXPECT_TRUE(seen.insert(row.english).second) << "twice: " << row.english;
    // The lookup stops at the first longer English text: a row out of order is never found.
    EXPECT_GE(row.english.size(), previous_length) << row.english;
    previous_length = row.english.size();
    EXPECT_EQ(chinese_text(row.english, ChineseScript::traditional), row.traditional);
  }
}

}  // namespace
}  // namespace pelora
