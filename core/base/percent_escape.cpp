/*
 * Decodes and writes percent-escapes and detects the "%uXXXX" form. Decoding makes one pass and
 * never rereads its own output, so "%2541" becomes "%41", not "A".
 */
#include "core/base/percent_escape.h"

namespace pelora {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<char> escaped_byte(std::string_view text, std::size_t at) {
  // Both digits must lie inside the text, so "%4" at the end is no escape.
  if (at + 2 >= text.size() || text[at] != '%') return std::nullopt;
  const int high = hex_value(text[at + 1]);
  const int low = hex_value(text[at + 2]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<char>(high * 16 + low);
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (auto byte = escaped_byte(text, i)) {
      out += *byte;
      // Skips the two digits; the loop's own increment steps past the '%'.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string percent_encode_non_ascii(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += '%';
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0x0F];
    }
  }
  return out;
}

bool has_unicode_escape(std::string_view text) {
  for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
    // An escape takes six characters. Any later '%' has even less room, so the search can end
    // here, and the indexing below stays in range.
    if (at + 6 > text.size()) return false;
    if (text[at + 1] != 'u' && text[at + 1] != 'U') continue;
    bool hex = true;
    for (std::size_t i = at + 2; i < at + 6; ++i) hex = hex && hex_value(text[i]) >= 0;
    if (hex) return true;
  }
  return false;
}

}  // namespace pelora
