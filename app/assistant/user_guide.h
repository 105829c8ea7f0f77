// The user guide the assistant searches and quotes: the page hands over the articles of
// its current language, and a new hand-over replaces the guide as a whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/records/guide_article.h"
#include "app/lib/ui_language.h"
#include "core/base/result.h"

namespace pelora {

inline constexpr std::size_t kMaxGuideArticles = 1000;
inline constexpr std::size_t kMaxGuideBytes = 8'000'000;  // id, title, summary, body and search together

// An article's texts folded once at hand-over (lower case, no diacritics), so that a
// search does not fold the whole guide again.
struct GuideSearchRecord {
  std::string title;
  std::string summary;
  std::string search;
  std::string body;
};

struct UserGuide {
  UiLanguage language = UiLanguage::vi;
  std::vector<GuideArticle> articles;
  std::vector<GuideSearchRecord> folded;  // one per article, same order
};

// Checks the limits ("too many guide articles", "the guide is too large") and folds the
// search texts. A turn keeps the guide it started with, so the result is shared and
// never changed afterwards.
Result<std::shared_ptr<const UserGuide>> make_user_guide(UiLanguage language, std::vector<GuideArticle> articles);

}  // namespace pelora
