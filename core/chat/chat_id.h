// The one rule for the ids the page picks for conversations, messages, requests and
// turns: they travel in headers and file-free keys, so only a safe ASCII set is taken.
#pragma once

#include <string_view>

#include "core/base/result.h"

namespace pelora {

inline constexpr std::size_t kChatIdMaxBytes = 80;

// 1 to 80 bytes, each an ASCII letter, a digit, "-" or "_".
bool is_valid_chat_id(std::string_view id);

// The same rule as a step that fails with "invalid id".
Status check_chat_id(std::string_view id);

}  // namespace pelora
