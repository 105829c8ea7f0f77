/*
 * Reads UTF-8 one character at a time and builds trimming, counting, cutting and folding on that.
 * One function judges whether a sequence is well formed, and both the validator and the decoder
 * rest on it, so they agree on what is valid. Text that goes to GLib is checked or repaired first.
 * Trimming returns views into the caller's text, which must outlive them, while the folding
 * functions return new strings.
 */
#include "core/base/unicode_text.h"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "core/base/nfkc.h"

namespace pelora {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

using GText = std::unique_ptr<gchar, decltype(&g_free)>;

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed sequence at `pos`, or 0 with `bad` set to the length of the
// maximal ill-formed prefix that one U+FFFD stands for.
std::size_t sequence_length(std::string_view s, std::size_t pos, std::size_t& bad) {
  // `pos` must lie inside the text, since the lead byte is read without a check.
  const auto b0 = static_cast<unsigned char>(s[pos]);
  bad = 1;
  if (b0 < 0x80) return 1;
  std::size_t need = 0;
  // These bounds apply to the second byte only. The lead bytes E0 and F0 raise the lower one to
  // refuse overlong forms, and F4 lowers the upper one to stop at U+10FFFF.
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Continuation bytes, C0, C1 and everything from F5 up can start no sequence, so the bad part
    // is this one byte.
    return 0;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (pos + i >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[pos + i]);
    const bool ok = i == 1 ? (b >= lo && b <= hi) : is_continuation(b);
    if (!ok) return 0;
    // Grows with each byte that fits. For E2 82 41 the second byte passes and the third does not,
    // so `bad` ends at 2 and reading can resume at the 41.
    bad = i + 1;
  }
  return need + 1;
}

// Decodes the character at `pos`; a stray byte is one U+FFFD of length 1.
char32_t decode_at(std::string_view s, std::size_t pos, std::size_t& length) {
  std::size_t bad = 0;
  length = sequence_length(s, pos, bad);
  if (length == 0) {
    // Steps over one byte, not over the whole ill-formed prefix: a cut-off E2 82 is two characters
    // here, but a single U+FFFD in to_valid_utf8.
    length = 1;
    return 0xFFFD;
  }
  const auto b0 = static_cast<unsigned char>(s[pos]);
  // The mask strips the length bits from the lead byte, then each further byte adds six bits: E2
  // 80 A6 goes 0x2, 0x80, 0x2026.
  char32_t c = length == 1 ? b0 : length == 2 ? (b0 & 0x1Fu) : length == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3Fu);
  return c;
}

// Start of the character that ends just before `end`.
std::size_t previous_start(std::string_view s, std::size_t end) {
  // `end` must be at least 1. The walk goes back over at most three continuation bytes, as no
  // character is longer than four.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && is_continuation(static_cast<unsigned char>(s[start]))) --start;
  std::size_t length = 0;
  decode_at(s, start, length);
  // The character found must end exactly at `end`. In "A" followed by a stray 80 the walk reaches
  // the "A", whose length of 1 falls short, so the stray byte counts as a character of its own.
  return start + length == end ? start : end - 1;
}

bool is_ascii_white_space(unsigned char b) { return b == 0x20 || (b >= 0x09 && b <= 0x0D); }

// Byte length of the white-space character at `pos`, 0 when there is none. NMEA fields
// are trimmed by the million, and they are ASCII: that case needs no decoding.
std::size_t white_space_at(std::string_view s, std::size_t pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  if (b < 0x80) return is_ascii_white_space(b) ? 1 : 0;
  std::size_t length = 0;
  // A malformed sequence decodes to U+FFFD, which is not white space, so stray bytes stop a trim.
  return is_white_space(decode_at(s, pos, length)) ? length : 0;
}

// Byte length of the white-space character that ends just before `end`, 0 when none.
std::size_t white_space_before(std::string_view s, std::size_t end) {
  const auto b = static_cast<unsigned char>(s[end - 1]);
  if (b < 0x80) return is_ascii_white_space(b) ? 1 : 0;
  const std::size_t start = previous_start(s, end);
  const std::size_t length = white_space_at(s, start);
  return start + length == end ? length : 0;
}

}  // namespace

bool is_white_space(char32_t c) {
  if (c >= 0x09 && c <= 0x0D) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  switch (c) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

char32_t char_beyond_ascii_at(std::string_view text, std::size_t pos, std::size_t& length) {
  return decode_at(text, pos, length);
}

bool is_valid_utf8(std::string_view text) {
  std::size_t bad = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = sequence_length(text, pos, bad);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t bad = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t length = sequence_length(bytes, pos, bad);
    if (length == 0) {
      out += kReplacement;
      // `bad` is at least 1, so the loop moves forward on any input.
      pos += bad;
    } else {
      out.append(bytes.substr(pos, length));
      pos += length;
    }
  }
  return out;
}

std::string_view trim_white_space_start(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t length = white_space_at(text, begin);
    if (length == 0) break;
    begin += length;
  }
  return text.substr(begin);
}

std::string_view trim_white_space_end(std::string_view text) {
  std::size_t end = text.size();
  // The test also protects white_space_before, which reads the byte in front of `end`.
  while (end > 0) {
    const std::size_t length = white_space_before(text, end);
    if (length == 0) break;
    end -= length;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) { return trim_white_space_end(trim_white_space_start(text)); }

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    std::size_t length = 0;
    decode_at(text, pos, length);
    pos += length;
  }
  return count;
}

std::string without_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t length = 0;
    // The original bytes are copied, not the decoded character, so malformed bytes come through
    // unchanged rather than as U+FFFD.
    if (!is_white_space(decode_at(text, pos, length))) out.append(text.substr(pos, length));
    pos += length;
  }
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // UTF-8 bytes from 0x80 up fall outside this range whether char is signed or not.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

void push_first_chars(std::string& out, std::string_view source, std::size_t count) {
  std::size_t pos = 0;
  // `pos` moves by whole characters, so the cut cannot fall inside a well-formed one.
  for (std::size_t taken = 0; taken < count && pos < source.size(); ++taken) {
    std::size_t length = 0;
    decode_at(source, pos, length);
    pos += length;
  }
  out.append(source.substr(0, pos));
}

std::string lower_case(std::string_view text) {
  // g_utf8_strdown requires valid UTF-8, so repair comes first.
  const std::string valid = to_valid_utf8(text);
  const GText lowered(g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size())), &g_free);
  return lowered ? std::string(lowered.get()) : std::string();
}

namespace {

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// GLib's case folding stops at a NUL byte: each piece between them is folded on its own.
std::string fold_piece(std::string_view piece) {
  // No ASCII character decomposes or composes with another, and case folding takes ASCII
  // to ASCII: the common case needs no tables.
  if (is_ascii(piece)) return ascii_lower(piece);
  // Folding can leave text that is no longer normalized, which is why NFKC runs again on its
  // result.
  const std::string first = nfkc(piece);
  const GText folded(g_utf8_casefold(first.data(), static_cast<gssize>(first.size())), &g_free);
  return nfkc(folded.get());
}

}  // namespace

std::optional<std::string> compatibility_fold(std::string_view text) {
  // One check covers all the pieces: NUL is a single ASCII byte, so cutting there cannot split a
  // character.
  if (!is_valid_utf8(text)) return std::nullopt;
  std::string out;
  out.reserve(text.size());
  for (std::size_t start = 0;;) {
    const std::size_t nul = text.find('\0', start);
    out += fold_piece(text.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
    if (nul == std::string_view::npos) return out;
    out += '\0';
    // A NUL at the very end leaves `start` equal to the size. The next round then folds an empty
    // piece and returns, keeping the NUL.
    start = nul + 1;
  }
}

namespace {

void append_utf8(std::string& out, char32_t c) {
  // g_unichar_to_utf8 asks for room for six bytes and writes no terminator, hence the append by
  // length.
  char buf[6];
  const gint length = g_unichar_to_utf8(static_cast<gunichar>(c), buf);
  out.append(buf, static_cast<std::size_t>(length));
}

// The plain letter of a lower-case Vietnamese letter with marks, 0 for any other.
char vietnamese_base_letter(char32_t c) {
  struct Row {
    char plain;
    std::u32string_view marked;
  };
  static constexpr Row kRows[] = {
      {'a', U"àáảãạăằắẳẵặâầấẩẫậ"}, {'e', U"èéẻẽẹêềếểễệ"}, {'i', U"ìíỉĩị"}, {'o', U"òóỏõọôồốổỗộơờớởỡợ"},
      {'u', U"ùúủũụưừứửữự"},       {'y', U"ỳýỷỹỵ"},       {'d', U"đ"},
  };
  for (const Row& row : kRows) {
    if (row.marked.find(c) != std::u32string_view::npos) return row.plain;
  }
  return 0;
}

}  // namespace

std::string fold_diacritics(std::string_view text) {
  // Lower-casing first lets the letter table hold lower-case forms only. It also repairs the text,
  // so the decoding below meets no stray bytes.
  const std::string lowered = lower_case(text);
  std::string out;
  out.reserve(lowered.size());
  for (std::size_t pos = 0; pos < lowered.size();) {
    std::size_t length = 0;
    const char32_t c = decode_at(lowered, pos, length);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c >= 0x300 && c <= 0x36F) {
      // a combining mark: dropped
    } else if (const char plain = vietnamese_base_letter(c); plain != 0) {
      out += plain;
    } else {
      append_utf8(out, c);
    }
    pos += length;
  }
  return out;
}

std::string collapse_whitespace(std::string_view text, std::size_t max_chars) {
  std::string joined;
  joined.reserve(text.size());
  // Remembers white space until another word follows, so none is written at the start or the end:
  // "  a \t b " becomes "a b".
  bool gap = false;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t length = 0;
    const char32_t c = decode_at(text, pos, length);
    if (is_white_space(c)) {
      gap = true;
    } else {
      if (gap && !joined.empty()) joined += ' ';
      gap = false;
      joined.append(text.substr(pos, length));
    }
    pos += length;
  }
  std::string out;
  // Cutting the joined text means the blanks between words count too: "ab cd" cut to 3 is "ab" and
  // a blank.
  push_first_chars(out, joined, max_chars);
  return out;
}

}  // namespace pelora
