// Text rules that count in Unicode scalar values rather than bytes: white space as
// Unicode defines it, cutting after N characters without splitting one, turning bytes
// from outside (servers, the environment) into valid UTF-8, and the lower-casing and
// accent folding that let "ca ngu" find "Cá NGỪ". Case mapping comes from GLib.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelora {

// The Unicode White_Space property (tabs and line ends, NBSP, the wide spaces, U+3000…).
bool is_white_space(char32_t c);

bool is_valid_utf8(std::string_view text);

// The character at byte `pos` and, in `length`, its byte length; a byte that starts no
// well-formed sequence is U+FFFD of length 1. ASCII without a call: long texts from
// outside (addresses) are read a character at a time, and they are mostly ASCII.
char32_t char_beyond_ascii_at(std::string_view text, std::size_t pos, std::size_t& length);
inline char32_t char_at(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte >= 0x80) return char_beyond_ascii_at(text, pos, length);
  length = 1;
  return byte;
}

// Invalid sequences become U+FFFD, one for each maximal ill-formed part.
std::string to_valid_utf8(std::string_view bytes);

// Remove white space at the start, at the end, or at both ends. Only well-formed UTF-8
// is white space: stray bytes (an overlong space too) are kept, never split.
std::string_view trim_white_space_start(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);
std::string_view trim_white_space(std::string_view text);

std::size_t count_chars(std::string_view text);

// The text with every white-space character removed, wherever it stands.
std::string without_white_space(std::string_view text);

// ASCII letters lower-cased, every other byte (UTF-8 included) kept as it is.
std::string ascii_lower(std::string_view text);

// Appends the first `count` characters of `source` to `out` (all of it when shorter).
void push_first_chars(std::string& out, std::string_view source, std::size_t count);

// Full Unicode lower-casing ("NGỪ" → "ngừ", "ΣΑ" → "σα"). Invalid bytes become U+FFFD.
std::string lower_case(std::string_view text);

// The form two texts compare equal in when one is a compatibility variant or another
// case of the other: NFKC, case folding, NFKC again ("ＡＤＭＩＮ", "ſ" and "K" read as
// "admin", "s" and "k"). None for invalid UTF-8, overlong forms included. NUL bytes
// are kept where they stand.
std::optional<std::string> compatibility_fold(std::string_view text);

// Lower-cased, then Vietnamese letters with marks on plain vowels and "đ" become the
// plain letter and combining marks U+0300–U+036F are dropped: "Cá NGỪ Đại Dương" →
// "ca ngu dai duong". Other scripts (Thai, Chinese) pass unchanged.
std::string fold_diacritics(std::string_view text);

// The text's words (runs without white space) joined by one blank, then cut after
// `max_chars` characters (the cut is not trimmed again).
std::string collapse_whitespace(std::string_view text, std::size_t max_chars);

}  // namespace pelora
