#include <gtest/gtest.h>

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
  EXPECT_EQ(localized_text(UiLanguage::vi, "a", "b", "c"), "a");
  EXPECT_EQ(localized_text(UiLanguage::th, "a", "b", "c"), "c");
  EXPECT_EQ(localized_text(UiLanguage::zh_cn, "a", "Not in the table", "c"), "Not in the table");
  EXPECT_EQ(localized_text(UiLanguage::zh_tw, "a", "Invalid zone id.", "c"), "漁區編號無效。");
  EXPECT_EQ(chinese_text("Invalid zone id", ChineseScript::simplified), "Invalid zone id");
  EXPECT_EQ(chinese_text("Invalid zone id.", ChineseScript::simplified), "渔区编号无效。");
}

}  // namespace
}  // namespace pelora
