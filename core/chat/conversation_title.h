// The title a conversation gets from its first question or from a rename.
#pragma once

#include <string>
#include <string_view>

namespace pelora {

inline constexpr std::size_t kConversationTitleChars = 80;

// The first line that is not blank, trimmed of white space and cut to its first 80
// characters, with "…" added only when something was cut. Empty when every line is blank.
std::string make_conversation_title(std::string_view text);

}  // namespace pelora
