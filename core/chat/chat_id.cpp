/*
 * Checks an id byte by byte, with the verdict given as a bool or as a Status.
 */
#include "core/chat/chat_id.h"

namespace pelora {

bool is_valid_chat_id(std::string_view id) {
  if (id.empty() || id.size() > kChatIdMaxBytes) return false;
  for (const char c : id) {
    // Explicit ranges keep the answer independent of the locale.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

Status check_chat_id(std::string_view id) {
  if (!is_valid_chat_id(id)) return fail("invalid id");
  return {};
}

}  // namespace pelora
