/*
 * Checks the user guide tool through its two entry points: search_user_guide, which ranks articles
 * by score, and read_user_guide, which turns the arguments into a table of contents, one article
 * or a list of matches. An article id takes precedence over a query, and with neither the contents
 * are returned. The guide has a language of its own, reported in the output, while summaries and
 * error texts follow the language passed with the call.
 */
#include <gtest/gtest.h>

#include "app/assistant/guide_tool.h"

namespace pelora {
namespace {

// The parameters are not in the order of GuideArticle: body comes before summary here because more
// cases need it, and the return statement swaps them back. Swapped by mistake, both would still
// compile as strings, but the scores would change.
GuideArticle article(std::string id, std::string group, std::string title, std::string body = "",
                     std::string summary = "", std::string search = "") {
  return {std::move(id), std::move(group), std::move(title), std::move(summary), std::move(body), std::move(search)};
}

std::shared_ptr<const UserGuide> guide_of(std::vector<GuideArticle> articles, UiLanguage language = UiLanguage::vi) {
  auto guide = make_user_guide(language, std::move(articles));
  // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void. On failure
  // the caller gets a null pointer.
  EXPECT_TRUE(guide) << guide.error();
  return guide ? *guide : nullptr;
}

std::vector<std::string> ids(const Json& entries) {
  std::vector<std::string> out;
  for (const Json& entry : entries) out.push_back(entry["id"]);
  return out;
}

TEST(GuideTool, WithoutAGuideTheTurnIsToldSoInItsLanguage) {
  const struct {
    UiLanguage language;
    const char* text;
  } cases[] = {
      {UiLanguage::vi, "Chưa tải được sách hướng dẫn trong cửa sổ này."},
      {UiLanguage::en, "The user guide is not loaded in this window."},
      {UiLanguage::th, "ยังโหลดคู่มือในหน้าต่างนี้ไม่ได้"},
      {UiLanguage::zh_cn, "此窗口中尚未加载使用指南。"},
      {UiLanguage::zh_tw, "此視窗中尚未載入使用指南。"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_user_guide(nullptr, c.language, Json::object()).error(), c.text);
}

TEST(GuideTool, ContentsGroupsInOrderOfFirstAppearance) {
  // The groups are interleaved on purpose: map-2 comes after ais-1 and must still join the group
  // that map-1 opened.
  const auto guide = guide_of({article("map-1", "Bản đồ", "Lớp"), article("ais-1", "AIS", "Cổng"),
                               article("map-2", "Bản đồ", "Vùng"), article("ais-2", "AIS", "UDP")},
                              UiLanguage::zh_tw);
  // A blank query and an empty id count as not given, so this asks for the contents.
  auto contents = read_user_guide(guide.get(), UiLanguage::zh_tw, {{"query", "   "}, {"article_id", ""}});
  ASSERT_TRUE(contents);
  EXPECT_EQ(to_json_text(contents->output),
            R"({"contents":[{"articles":[{"id":"map-1","title":"Lớp"},{"id":"map-2","title":"Vùng"}],)"
            R"("group":"Bản đồ"},{"articles":[{"id":"ais-1","title":"Cổng"},{"id":"ais-2","title":"UDP"}],)"
            R"("group":"AIS"}],"language":"zh-TW"})");
  EXPECT_EQ(contents->summary, "已開啟指南目錄");
  // The guide is zh_tw but the call asks for vi, so the summary must be Vietnamese.
  EXPECT_EQ(read_user_guide(guide.get(), UiLanguage::vi, Json::object())->summary, "Đã mở mục lục hướng dẫn");

  const auto empty = guide_of({});
  // A guide without articles is not an error: contents and matches are both empty arrays.
  EXPECT_EQ(read_user_guide(empty.get(), UiLanguage::en, Json::object())->output["contents"], Json::array());
  EXPECT_EQ(read_user_guide(empty.get(), UiLanguage::en, {{"query", "zone"}})->output["matches"], Json::array());
}

TEST(GuideTool, ArticleByExactIdWithItsBodyCutAt9000) {
  const std::string long_body(9001, 'x');
  // 3600 characters, the last of them three bytes long in UTF-8. That lies between the two limits:
  // whole when read by id, cut in a search.
  const std::string mid_body = std::string(3599, 'y') + "ở";
  const auto guide = guide_of({article("long", "G", "Long one", long_body, "S"), article("mid", "G", "Mid", mid_body)},
                              UiLanguage::th);
  // The id is trimmed before the lookup, and the query for "mid" is ignored because an id is
  // present.
  auto found = read_user_guide(guide.get(), UiLanguage::th, {{"article_id", "  long "}, {"query", "mid"}});
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found->output["body"], std::string(9000, 'x') + "…");
  EXPECT_EQ(found->output["language"], "th");
  EXPECT_EQ(found->output["group"], "G");
  EXPECT_EQ(found->output["summary"], "S");
  EXPECT_EQ(found->summary, "คู่มือ: Long one");
  EXPECT_EQ(read_user_guide(guide.get(), UiLanguage::zh_cn, {{"article_id", "mid"}})->output["body"], mid_body);
  EXPECT_EQ(read_user_guide(guide.get(), UiLanguage::zh_cn, {{"article_id", "mid"}})->summary, "指南： Mid");
  // Ids are matched with their case: "mid" exists, "Mid" does not.
  EXPECT_EQ(read_user_guide(guide.get(), UiLanguage::en, {{"article_id", "Mid"}}).error(), "no guide article Mid");

  // In a search the body is cut at 3500 characters.
  auto searched = read_user_guide(guide.get(), UiLanguage::en, {{"query", "mid"}});
  ASSERT_TRUE(searched);
  EXPECT_EQ(searched->output["matches"][0]["body"], std::string(3500, 'y') + "…");
  EXPECT_EQ(searched->summary, "Guide: Mid");
}

TEST(GuideTool, SearchScores) {
  const auto guide = guide_of({
      // 6 for the title (once, however often), 3 for the keywords, 0.5 per body hit up to 6.
      article("title-twice", "G", "Zone and zone", "zone zone zone zone zone zone zone zone", "", "zone"),
      article("summary", "G", "Other", "", "about a zone"),
      article("body-once", "G", "Other", "one zone"),
      article("none", "G", "Nothing", "here"),
  });
  // Expected scores, best first. For title-twice: 6 + 3 + 6 * 0.5 = 12, as only six of its eight
  // body hits count; a hit in the summary gives 2. Case and punctuation do not matter, and a
  // repeated word counts once. The query "a b c" finds nothing although one summary contains "a",
  // since single letters are not searched for.
  const struct {
    const char* query;
    std::vector<std::pair<std::string, double>> ranked;
  } cases[] = {
      // One word: no phrase bonus even with more than 3 characters.
      {"zone", {{"title-twice", 12}, {"summary", 2}, {"body-once", 0.5}}},
      {"ZONE zone, zone!", {{"title-twice", 12}, {"summary", 2}, {"body-once", 0.5}}},
      // Two words, one of them found: 0.4 + 0.6 / 2 of the sum.
      {"zone drift", {{"title-twice", 12 * 0.7}, {"summary", 2 * 0.7}, {"body-once", 0.5 * 0.7}}},
      {"a b c", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const auto matches = search_user_guide(*guide, c.query);
    // Stops here on a wrong count, because the loop below indexes c.ranked by the position of the
    // match.
    ASSERT_EQ(matches.size(), c.ranked.size()) << c.query;
    for (std::size_t i = 0; i < matches.size(); ++i) {
      // A match holds the article's index in the guide, not the article itself.
      EXPECT_EQ(guide->articles[matches[i].article].id, c.ranked[i].first) << c.query;
      EXPECT_DOUBLE_EQ(matches[i].score, c.ranked[i].second) << c.query;
    }
  }
  // Finding nothing is a success with a hint for the model, and the query is given back trimmed.
  auto none = read_user_guide(guide.get(), UiLanguage::vi, {{"query", " a b "}});
  ASSERT_TRUE(none);
  EXPECT_EQ(to_json_text(none->output),
            R"({"hint":"No article matched. Try other or English keywords, or call app_guide without arguments for )"
            R"(the table of contents.","matches":[],"query":"a b"})");
  EXPECT_EQ(none->summary, "Không tìm thấy bài hướng dẫn phù hợp");
  EXPECT_EQ(read_user_guide(guide.get(), UiLanguage::zh_cn, {{"query", "x"}})->summary, "没有找到相符的指南文章");
}

TEST(GuideTool, PhraseBonusFoldingAndTheCut) {
  const auto guide = guide_of({
      article("body-phrase", "G", "Tools", "how to draw zone on the chart"),
      article("title-phrase", "G", "Draw zone", ""),
      article("keywords-phrase", "G", "Tools", "", "", "draw zone save"),
      article("apart", "G", "Draw a zone", ""),
      article("folded", "G", "Vùng ĐÁNH bắt", ""),
  });
  // The hyphen separates the words, but the phrase is looked for as typed, so no article earns the
  // bonus. title-phrase and apart tie at 12, and the one earlier in the guide comes first.
  const auto ranked = search_user_guide(*guide, "draw-zone");
  ASSERT_EQ(ranked.size(), 4u);
  // Words "draw" and "zone", both found everywhere: title 6 + 6, then the phrase.
  EXPECT_EQ(guide->articles[ranked[0].article].id, "title-phrase");
  EXPECT_DOUBLE_EQ(ranked[0].score, 12);  // "draw-zone" itself is not in the title
  const auto spaced = search_user_guide(*guide, "draw zone");
  ASSERT_EQ(spaced.size(), 4u);
  // title-phrase is 6 + 6 + 8 for the phrase, keywords-phrase 3 + 3 + 8, and body-phrase 0.5 + 0.5
  // + 3, a smaller bonus in the body. In "Draw a zone" the phrase is broken, so apart stays at 12.
  const std::pair<std::string, double> expected[] = {
      {"title-phrase", 20}, {"keywords-phrase", 14}, {"apart", 12}, {"body-phrase", 4}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(guide->articles[spaced[i].article].id, expected[i].first);
    EXPECT_DOUBLE_EQ(spaced[i].score, expected[i].second);
  }
  const auto folded = search_user_guide(*guide, "Vùng đánh bắt");
  ASSERT_EQ(folded.size(), 1u);
  EXPECT_EQ(guide->articles[folded[0].article].id, "folded");
  // Three title words at 6 each plus the phrase bonus, which needs the capitals Đ and Á to fold as
  // well.
  EXPECT_DOUBLE_EQ(folded[0].score, 18 + 8);

  std::vector<GuideArticle> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(article("a" + std::to_string(i), "G", "Zone " + std::to_string(i)));
  const auto many = guide_of(std::move(ten));
  auto result = read_user_guide(many.get(), UiLanguage::en, {{"query", "zone"}});
  ASSERT_TRUE(result);
  // All ten score the same and keep the guide's order. The first three come with their text, the
  // next five are only listed under "more", and a8 and a9 are left out.
  EXPECT_EQ(ids(result->output["matches"]), (std::vector<std::string>{"a0", "a1", "a2"}));
  EXPECT_EQ(ids(result->output["more"]), (std::vector<std::string>{"a3", "a4", "a5", "a6", "a7"}));
  EXPECT_FALSE(result->output["more"][0].contains("body"));
  EXPECT_EQ(result->output["language"], "vi");
  EXPECT_EQ(result->summary, "Guide: Zone 0");
}

}  // namespace
}  // namespace pelora
