#include "app/proxy/path_characters.h"

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Default_Ignorable_Code_Point, as Unicode's DerivedCoreProperties lists it.
constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// The text with the characters `drop` holds removed.
template <typename Drop>
std::string without(std::string_view text, Drop drop) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    if (!drop(char_at(text, pos, length))) out.append(text.substr(pos, length));
  }
  return out;
}

// Byte offsets of the first character to keep and of the end of the last one.
struct Kept {
  std::size_t begin;
  std::size_t end;
};

Kept kept_range(std::string_view text) {
  Kept kept{text.size(), text.size()};
  bool found = false;
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    if (is_segment_trim_character(char_at(text, pos, length))) continue;
    if (!found) kept.begin = pos;
    found = true;
    kept.end = pos + length;
  }
  if (!found) kept.end = 0;
  return kept;
}

}  // namespace

bool is_control_character(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool has_control_character(std::string_view text) {
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    // A stray byte in 0x80–0x9F is no C1 control (that takes two bytes), and the
    // decoder reads it as U+FFFD.
    if (is_control_character(char_at(text, pos, length))) return true;
  }
  return false;
}

bool is_invisible_character(char32_t c) {
  if (c < kInvisible[0].first) return false;
  for (const Range& range : kInvisible) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

bool is_segment_trim_character(char32_t c) {
  if (c < 0x80) return c <= 0x20 || c == 0x7F || c == '+';
  return c == '+' || is_control_character(c) || is_white_space(c) || is_invisible_character(c);
}

std::string_view trim_segment(std::string_view segment) {
  const Kept kept = kept_range(segment);
  if (kept.end == 0) return segment.substr(0, 0);
  return segment.substr(kept.begin, kept.end - kept.begin);
}

std::string_view trim_segment_end(std::string_view segment) { return segment.substr(0, kept_range(segment).end); }

std::string without_segment_trim_characters(std::string_view text) { return without(text, is_segment_trim_character); }

std::string without_invisible_characters(std::string_view text) { return without(text, is_invisible_character); }

}  // namespace pelora
