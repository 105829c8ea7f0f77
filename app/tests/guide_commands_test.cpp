/*
 * Checks the command that stores the user guide by calling it directly on a freshly set up
 * application state and then reading the guide back from that state. The tests cover the folded
 * search texts, replacement of the whole guide while an older one is still held, and refusals at
 * the limits on article count and text size. Each test starts with no guide stored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/assistant/assistant_state.h"
#include "app/assistant/guide_commands.h"
#include "app/lib/setup.h"
#include "core/tests/temp_folder.h"

namespace pelora {
namespace {

Json article(const std::string& id, const std::string& title, const std::string& body = "Nội dung") {
  return Json{{"id", id},     {"group", "vessel"},    {"title", title}, {"summary", "Tóm tắt"},
              {"body", body}, {"search", "Tro Ly AI"}};
}

class SetGuide : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupOptions options;
    options.user_data_dir = folder_.path();
    ASSERT_TRUE(app_setup(state_, options).ok());
  }

  Answer set(const Json& args) { return assistant_set_guide(state_, CommandArgs("assistant_set_guide", args)); }

  // Copies the shared pointer out under the lock, which is released on return. The result is null
  // until a guide has been set, and a caller's copy stays valid after a later set.
  std::shared_ptr<const UserGuide> guide() {
    auto locked = state_.assistant->guide.lock();
    EXPECT_TRUE(locked.ok());
    return **locked;
  }

  testing::TempFolder folder_;
  AppState state_;
};

TEST_F(SetGuide, StoresTheArticlesWithFoldedSearchTexts) {
  EXPECT_EQ(guide(), nullptr);
  // The language tag zh-Hant is expected to be stored as zh_tw.
  const Answer answer =
      set({{"language", "zh-Hant"}, {"articles", {article("tro-ly", "Trợ lý AI", "Hỏi ĐÀI"), article("ais", "AIS")}}});
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer.json, "2");
  const auto stored = guide();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->language, UiLanguage::zh_tw);
  ASSERT_EQ(stored->articles.size(), 2u);
  EXPECT_EQ(stored->articles[0].title, "Trợ lý AI");  // kept as given
  EXPECT_EQ(stored->folded[0].title, "tro ly ai");
  EXPECT_EQ(stored->folded[0].summary, "tom tat");
  EXPECT_EQ(stored->folded[0].search, "tro ly ai");
  // Folding must lower the case, drop the accents and also turn Đ into d, a letter that Unicode
  // does not decompose into d and a mark.
  EXPECT_EQ(stored->folded[0].body, "hoi dai");
  EXPECT_EQ(stored->articles[1].id, "ais");
}

TEST_F(SetGuide, ReplacesTheGuideAsAWholeAndAHolderKeepsItsCopy) {
  ASSERT_TRUE(set({{"language", "en"}, {"articles", {article("a", "A"), article("b", "B")}}}).ok);
  const auto held = guide();  // what a running turn holds
  // Json::array makes the list of one an array explicitly; a single value in plain braces could be
  // taken as that value itself.
  const Answer answer = set({{"articles", Json::array({article("c", "C")})}});
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.json, "1");
  EXPECT_EQ(guide()->language, UiLanguage::vi);  // no language: Vietnamese
  ASSERT_EQ(guide()->articles.size(), 1u);
  EXPECT_EQ(held->articles.size(), 2u);
  EXPECT_EQ(held->language, UiLanguage::en);

  // An empty list is accepted and replaces the guide with one that has no articles, not with null.
  EXPECT_EQ(set({{"language", "th"}, {"articles", Json::array()}}).json, "0");
  EXPECT_TRUE(guide()->articles.empty());
}

TEST_F(SetGuide, RefusalsLeaveThePreviousGuide) {
  ASSERT_TRUE(set({{"articles", Json::array({article("keep", "Keep")})}}).ok);

  Json thousand = Json::array();
  for (int i = 0; i < 1000; ++i) thousand.push_back(article("a" + std::to_string(i), "T"));
  // Copied before the extra article is added, so `thousand` stays at the limit for the check at
  // the end.
  Json too_many = thousand;
  too_many.push_back(article("last", "T"));
  // Exactly 8,000,000 bytes is allowed; one more is not (group texts are not counted).
  auto sized = [](std::size_t body_bytes) {
    // The id "x" adds one byte to the body and the other counted texts are empty, so a body of
    // 8,000,000 makes 8,000,001. The group's 100 bytes would push the accepted case over the limit
    // if they were counted.
    Json one = article("x", "", std::string(body_bytes, 'a'));
    one["summary"] = "";
    one["search"] = "";
    one["group"] = std::string(100, 'g');
    return Json{{"articles", Json::array({one})}};
  };

  struct Case {
    const char* name;
    Json args;
    // Null where only the refusal matters and its wording is left open.
    const char* error;
  };
  const Case cases[] = {
      {"1001 articles", {{"articles", too_many}}, "too many guide articles"},
      {"8,000,001 bytes", sized(8'000'000), "the guide is too large"},
      {"articles missing", Json::object(), nullptr},
      {"article without a body",
       {{"articles", {{{"id", "x"}, {"group", "g"}, {"title", "t"}, {"summary", "s"}}}}},
       nullptr},
      {"language not text", {{"language", 5}, {"articles", Json::array()}}, nullptr},
  };
  for (const Case& c : cases) {
    const Answer answer = set(c.args);
    EXPECT_FALSE(answer.ok) << c.name;
    if (c.error != nullptr) {
      EXPECT_EQ(Json::parse(answer.json), c.error) << c.name;
    }
    // Stops the test on a wrong count, since the next line reads the first article.
    ASSERT_EQ(guide()->articles.size(), 1u) << c.name;
    EXPECT_EQ(guide()->articles[0].id, "keep") << c.name;
  }

  // The accepted sizes come last because they replace the "keep" guide that the cases above look
  // for.
  EXPECT_EQ(set({{"articles", thousand}}).json, "1000");
  EXPECT_EQ(set(sized(8'000'000 - 1)).json, "1");  // "x" + 7,999,999 bytes of body
}

}  // namespace
}  // namespace pelora
