/*
 * Builds the guide that searches read: both limits are checked before anything is folded, so a
 * hand-over that is too large costs one pass over its sizes.
 */
#include "app/assistant/user_guide.h"

#include "core/base/unicode_text.h"

namespace pelora {

Result<std::shared_ptr<const UserGuide>> make_user_guide(UiLanguage language, std::vector<GuideArticle> articles) {
  if (articles.size() > kMaxGuideArticles) return fail("too many guide articles");
  std::size_t bytes = 0;
  for (const GuideArticle& article : articles) {
    bytes +=
        article.id.size() + article.title.size() + article.summary.size() + article.body.size() + article.search.size();
  }
  if (bytes > kMaxGuideBytes) return fail("the guide is too large");

  auto guide = std::make_shared<UserGuide>();
  guide->language = language;
  guide->folded.reserve(articles.size());
  // Folding has to finish before `articles` is moved into the guide below; going in the same order
  // keeps `folded[i]` the record of `articles[i]`.
  for (const GuideArticle& article : articles) {
    guide->folded.push_back({.title = fold_diacritics(article.title),
                             .summary = fold_diacritics(article.summary),
                             .search = fold_diacritics(article.search),
                             .body = fold_diacritics(article.body)});
  }
  guide->articles = std::move(articles);
  return std::shared_ptr<const UserGuide>(std::move(guide));
}

}  // namespace pelora
