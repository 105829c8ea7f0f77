#include "core/chat/conversation_title.h"

#include "core/base/unicode_text.h"

namespace pelora {

// White space as Unicode defines it: a title typed on a phone keyboard may start with a
// no-break or an ideographic space just as well as with an ASCII one.
std::string make_conversation_title(std::string_view text) {
  std::string_view line;
  while (true) {
    const auto newline = text.find('\n');
    line = trim_white_space(text.substr(0, newline));
    if (!line.empty() || newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  std::string title;
  push_first_chars(title, line, kConversationTitleChars);
  if (title.size() < line.size()) title += "\u2026";
  return title;
}

}  // namespace pelora
