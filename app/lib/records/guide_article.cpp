/*
 * Reads guide articles from JSON, one record at a time; the list reader applies the single-article
 * reader to its elements.
 */
#include "app/lib/records/guide_article.h"

#include "app/lib/record_reader.h"

namespace pelora {

namespace member = read::member;

Result<GuideArticle> read_guide_article(const Json& value) {
  GuideArticle out;
  // A missing search leaves an empty string, but a null is refused with "invalid type: null,
  // expected a string".
  auto read = read::read_record(
      value, "GuideArticle",
      {member::required("id", out.id, read::text), member::required("group", out.group, read::text),
       member::required("title", out.title, read::text), member::required("summary", out.summary, read::text),
       member::required("body", out.body, read::text), member::defaulted("search", out.search, read::text)});
  if (!read) return fail(std::move(read).error());
  return out;
}

Result<std::vector<GuideArticle>> read_guide_articles(const Json& value) {
  return read::list(value, read_guide_article);
}

}  // namespace pelora
