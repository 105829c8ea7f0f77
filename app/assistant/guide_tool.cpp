/*
 * Answers the assistant's guide tool from the guide its turn holds. read_user_guide() picks one of
 * three answers: a single article by id, a ranked search, or the table of contents when neither
 * argument has text. The search scores the folded records, and a record's index is then used to
 * fetch the article to show, so guide.folded and guide.articles must keep the same order. Articles
 * found are marked with the guide's own language, while the short label beside them follows the
 * interface language.
 */
#include "app/assistant/guide_tool.h"

#include <glib.h>

#include <algorithm>
#include <compare>
#include <string>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr LocalizedTexts kNotLoaded{"Chưa tải được sách hướng dẫn trong cửa sổ này.",
                                    "The user guide is not loaded in this window.", "ยังโหลดคู่มือในหน้าต่างนี้ไม่ได้"};
constexpr LocalizedTexts kLabel{"Hướng dẫn:", "Guide:", "คู่มือ:"};
constexpr LocalizedTexts kContentsOpened{"Đã mở mục lục hướng dẫn", "Opened the guide contents", "เปิดสารบัญคู่มือแล้ว"};
constexpr LocalizedTexts kNoMatch{"Không tìm thấy bài hướng dẫn phù hợp", "No matching guide article",
                                  "ไม่พบบทความคู่มือที่ตรงกัน"};
constexpr std::string_view kNoMatchHint =
    "No article matched. Try other or English keywords, or call app_guide without arguments for the table of "
    "contents.";

constexpr std::size_t kMinWordChars = 2;
constexpr std::size_t kMinPhraseChars = 4;
// Caps what repetition earns: a word gets at most 6 times 0.5, or 3 points, from a body, half of
// what a title hit gives.
constexpr std::size_t kBodyHitsCounted = 6;
constexpr double kTitleScore = 6;
constexpr double kKeywordScore = 3;
constexpr double kSummaryScore = 2;
constexpr double kBodyHitScore = 0.5;
constexpr double kPhraseInTitleOrKeywords = 8;
constexpr double kPhraseInBody = 3;

// Covers the four ASCII ranges around the digits and letters, so "print-out" and "print_out" split
// in two. Punctuation outside ASCII stays part of a word.
bool is_ascii_punctuation(gunichar c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// The folded query's words of two characters or more, sorted by bytes, each once.
std::vector<std::string> query_words(const std::string& folded) {
  std::vector<std::string> words;
  std::string word;
  std::size_t chars = 0;
  const auto flush = [&] {
    // Length is counted in characters, not bytes, so a single letter of three bytes is still
    // dropped.
    if (chars >= kMinWordChars) words.push_back(word);
    word.clear();
    chars = 0;
  };
  // Folding made the text valid UTF-8.
  for (const char* p = folded.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (is_white_space(static_cast<char32_t>(c)) || is_ascii_punctuation(c)) {
      flush();
      continue;
    }
    word.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    ++chars;
  }
  flush();
  std::sort(words.begin(), words.end());
  // unique() removes neighbours only, hence the sort. A repeated word would otherwise score twice
  // and count twice in the share of matched words.
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

// Matches inside words as well: "port" is found in "export".
bool contains(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }

// Hits do not overlap: "aa" occurs twice in "aaaa". The word must not be empty, or the search
// would stay at one place until the cap; query_words() ensures that.
std::size_t body_hits(const std::string& body, const std::string& word) {
  std::size_t hits = 0;
  for (std::size_t at = body.find(word); at != std::string::npos && hits < kBodyHitsCounted;
       at = body.find(word, at + word.size())) {
    ++hits;
  }
  return hits;
}

std::string cut_body(const std::string& body, std::size_t chars) {
  std::string out;
  push_first_chars(out, body, chars);
  if (out.size() < body.size()) out += "…";
  return out;
}

std::string labelled(const std::string& title, UiLanguage language) { return kLabel.pick(language) + " " + title; }

ToolResult article_result(const UserGuide& guide, const std::string& id, UiLanguage language) {
  for (const GuideArticle& article : guide.articles) {
    if (article.id != id) continue;
    return ToolSuccess{{{"id", article.id},
                        {"group", article.group},
                        {"title", article.title},
                        {"summary", article.summary},
                        {"body", cut_body(article.body, kGuideArticleBodyChars)},
                        {"language", std::string(language_code(guide.language))}},
                       labelled(article.title, language)};
  }
  return fail("no guide article " + id);
}

ToolSuccess contents_result(const UserGuide& guide, UiLanguage language) {
  Json groups = Json::array();
  for (const GuideArticle& article : guide.articles) {
    // Groups appear in the order of their first article, and articles of one group need not be
    // adjacent: groups A, B, A give A with two articles, then B.
    auto group =
        std::find_if(groups.begin(), groups.end(), [&](const Json& entry) { return entry["group"] == article.group; });
    if (group == groups.end()) {
      groups.push_back({{"group", article.group}, {"articles", Json::array()}});
      // push_back may move the array's storage, so the iterator is taken anew.
      group = groups.end() - 1;
    }
    (*group)["articles"].push_back({{"id", article.id}, {"title", article.title}});
  }
  return {{{"contents", std::move(groups)}, {"language", std::string(language_code(guide.language))}},
          kContentsOpened.pick(language)};
}

ToolSuccess search_result(const UserGuide& guide, const std::string& query, UiLanguage language) {
  const std::vector<GuideMatch> ranked = search_user_guide(guide, query);
  if (ranked.empty()) {
    return {{{"query", query}, {"matches", Json::array()}, {"hint", std::string(kNoMatchHint)}},
            kNoMatch.pick(language)};
  }
  Json matches = Json::array();
  Json more = Json::array();
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const GuideArticle& article = guide.articles[ranked[i].article];
    Json entry{{"id", article.id}, {"title", article.title}, {"summary", article.summary}};
    // The best matches carry the start of their body; the rest list id, title and summary, enough
    // to ask for one by article_id.
    if (i < kGuideMatches) {
      entry["body"] = cut_body(article.body, kGuideMatchBodyChars);
      matches.push_back(std::move(entry));
    } else {
      more.push_back(std::move(entry));
    }
  }
  const std::string& first_title = guide.articles[ranked.front().article].title;
  return {{{"query", query},
           {"matches", std::move(matches)},
           {"more", std::move(more)},
           {"language", std::string(language_code(guide.language))}},
          labelled(first_title, language)};
}

// The member's trimmed text when it is a string with something in it.
std::optional<std::string> trimmed_text(const Json& arguments, const char* key) {
  const auto found = arguments.find(key);
  if (found == arguments.end() || !found->is_string()) return std::nullopt;
  const std::string_view trimmed = trim_white_space(found->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

std::vector<GuideMatch> search_user_guide(const UserGuide& guide, std::string_view query) {
  const std::string q = fold_diacritics(trim_white_space(query));
  const std::vector<std::string> words = query_words(q);
  if (words.empty()) return {};
  // The words are already distinct, so "print print" is no phrase. q keeps its inner spaces and
  // punctuation, and a phrase match needs them exactly.
  const bool phrase = words.size() >= 2 && count_chars(q) >= kMinPhraseChars;

  std::vector<GuideMatch> matches;
  for (std::size_t i = 0; i < guide.folded.size(); ++i) {
    const GuideSearchRecord& record = guide.folded[i];
    double score = 0;
    std::size_t matched = 0;
    for (const std::string& word : words) {
      const bool in_title = contains(record.title, word);
      const bool in_keywords = contains(record.search, word);
      const bool in_summary = contains(record.summary, word);
      const std::size_t hits = body_hits(record.body, word);
      score += (in_title ? kTitleScore : 0) + (in_keywords ? kKeywordScore : 0) + (in_summary ? kSummaryScore : 0) +
               kBodyHitScore * static_cast<double>(hits);
      if (in_title || in_keywords || in_summary || hits > 0) ++matched;
    }
    if (matched == 0) continue;
    if (phrase) {
      if (contains(record.title, q) || contains(record.search, q)) {
        score += kPhraseInTitleOrKeywords;
      } else if (contains(record.body, q)) {
        score += kPhraseInBody;
      }
    }
    const double share = static_cast<double>(matched) / static_cast<double>(words.size());
    // The share of matched words scales the score by a factor between 0.4 and 1. Of two words, one
    // found in the title alone gives 6 * (0.4 + 0.3) = 4.2; both there give 12, or 20 with the
    // phrase bonus.
    matches.push_back({i, score * (0.4 + 0.6 * share)});
  }
  // Highest score first; equal scores keep the guide's order. strong_order gives a total order on
  // doubles, which a sort needs.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const GuideMatch& a, const GuideMatch& b) { return std::strong_order(b.score, a.score) < 0; });
  if (matches.size() > kGuideMatches + kGuideMoreMatches) matches.resize(kGuideMatches + kGuideMoreMatches);
  return matches;
}

ToolResult read_user_guide(const UserGuide* guide, UiLanguage language, const Json& arguments) {
  if (guide == nullptr) return fail(kNotLoaded.pick(language));
  // An article_id with text wins over a query. Blank or non-string arguments count as missing, so
  // a blank id with the query "print" searches.
  if (const auto id = trimmed_text(arguments, "article_id")) return article_result(*guide, *id, language);
  if (const auto query = trimmed_text(arguments, "query")) return search_result(*guide, *query, language);
  return contents_result(*guide, language);
}

ToolResult app_guide(const ToolCallContext& context, const Json& arguments) {
  // No turn and a turn without a guide both end as a null pointer, which read_user_guide() answers
  // with the not-loaded text.
  const UserGuide* guide = context.turn != nullptr ? context.turn->guide.get() : nullptr;
  return read_user_guide(guide, context.language, arguments);
}

}  // namespace pelora
