// The user guide the assistant searches and quotes: the page hands over the articles of
// its current language, and a new hand-over replaces the guide as a whole.
#pragma once

#include <vector>

#include "app/lib/records/guide_article.h"
#include "app/lib/ui_language.h"

namespace pelora {

struct UserGuide {
  UiLanguage language = UiLanguage::vi;
  std::vector<GuideArticle> articles;
};

}  // namespace pelora
