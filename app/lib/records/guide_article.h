// One article of the in-app user guide as the page hands it to assistant_set_guide.
#pragma once

#include <string>
#include <vector>

#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

struct GuideArticle {
  std::string id;
  std::string group;
  std::string title;
  std::string summary;
  std::string body;    // Markdown
  std::string search;  // keywords prepared by the page
};

Result<GuideArticle> read_guide_article(const Json& value);
// The `articles` argument: the first article that cannot be read fails them all.
Result<std::vector<GuideArticle>> read_guide_articles(const Json& value);

}  // namespace pelora
