/*
 * Encodes text in a single pass over its bytes, so a multi-byte UTF-8 character becomes several
 * escapes.
 */
#include "core/base/form_urlencode.h"

namespace pelora {

std::string form_urlencode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, because a negative char would index outside kHex below.
    const auto b = static_cast<unsigned char>(ch);
    const bool kept = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '*' ||
                      b == '-' || b == '.' || b == '_';
    if (kept) {
      out += ch;
    } else if (b == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

}  // namespace pelora
