#include "ais-core/chat/conversation_title.h"

#include <cstdint>

namespace pelora {
namespace {

// The code point starting at `at` and its length in bytes. A byte that does not start a
// well-formed sequence counts as one character of its own, so nothing is ever lost.
std::pair<std::uint32_t, std::size_t> decode(std::string_view s, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || at + len > s.size()) return {0xFFFD, 1};
  std::uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[at + i]);
    if ((b >> 6) != 0x2) return {0xFFFD, 1};
    cp = (cp << 6) | (b & 0x3Fu);
  }
  return {cp, len};
}

// Unicode White_Space: a title typed on a phone keyboard may start with a no-break or an
// ideographic space just as well as with an ASCII one.
bool is_white_space(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view trim(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    auto [cp, len] = decode(s, begin);
    if (!is_white_space(cp)) break;
    begin += len;
  }
  std::size_t end = begin;  // one past the last character that is not white space
  for (std::size_t at = begin; at < s.size();) {
    auto [cp, len] = decode(s, at);
    at += len;
    if (!is_white_space(cp)) end = at;
  }
  return s.substr(begin, end - begin);
}

}  // namespace

std::string make_conversation_title(std::string_view text) {
  std::string_view line;
  while (true) {
    const auto newline = text.find('\n');
    line = trim(text.substr(0, newline));
    if (!line.empty() || newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  std::size_t at = 0;
  for (std::size_t chars = 0; at < line.size() && chars < kConversationTitleChars; ++chars) {
    at += decode(line, at).second;
  }
  std::string title(line.substr(0, at));
  if (at < line.size()) title += "\u2026";
  return title;
}

}  // namespace pelora
