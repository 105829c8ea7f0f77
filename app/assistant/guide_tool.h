// The assistant's way into the in-app user guide: one article in full, a keyword search
// over the folded article texts, or the table of contents. A turn reads the guide it
// started with.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "app/assistant/tool_calls.h"
#include "app/assistant/user_guide.h"

namespace pelora {

inline constexpr std::size_t kGuideArticleBodyChars = 9000;
inline constexpr std::size_t kGuideMatchBodyChars = 3500;
inline constexpr std::size_t kGuideMatches = 3;
inline constexpr std::size_t kGuideMoreMatches = 5;

struct GuideMatch {
  std::size_t article = 0;  // index in the guide
  double score = 0;
};

// The articles that hold at least one of the query's words, best first (equal scores in
// guide order), at most kGuideMatches + kGuideMoreMatches of them.
std::vector<GuideMatch> search_user_guide(const UserGuide& guide, std::string_view query);

// The tool on a given guide; none gives the not-loaded failure.
ToolResult read_user_guide(const UserGuide* guide, UiLanguage language, const Json& arguments);

// The tool on the guide of the running turn.
ToolResult app_guide(const ToolCallContext& context, const Json& arguments);

}  // namespace pelora
