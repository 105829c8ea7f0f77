#include "core/base/nfkc.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

// A character with its canonical combining class, looked up once.
struct Mark {
  char32_t c;
  std::uint8_t combining_class;
};

std::uint8_t combining_class(char32_t c) {
  return c < 0x80 ? 0 : static_cast<std::uint8_t>(g_unichar_combining_class(static_cast<gunichar>(c)));
}

// Every character replaced by its full compatibility decomposition (Hangul syllables
// into their letters).
std::vector<Mark> decomposed(std::string_view text) {
  std::vector<Mark> out;
  out.reserve(text.size());
  gunichar expansion[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    const char32_t c = char_at(text, pos, length);
    if (c < 0x80) {  // no ASCII character decomposes
      out.push_back({c, 0});
      continue;
    }
    const gsize count = g_unichar_fully_decompose(static_cast<gunichar>(c), TRUE, expansion, std::size(expansion));
    for (gsize i = 0; i < std::min<gsize>(count, std::size(expansion)); ++i) {
      out.push_back({expansion[i], combining_class(expansion[i])});
    }
  }
  return out;
}

// Each run of characters of non-zero combining class sorted by class, keeping the order
// of equal classes: the canonical order, which GLib reaches by moving one character at
// a time.
void put_marks_in_canonical_order(std::vector<Mark>& text) {
  const auto by_class = [](const Mark& a, const Mark& b) { return a.combining_class < b.combining_class; };
  for (auto run = text.begin(); run != text.end();) {
    run = std::find_if(run, text.end(), [](const Mark& m) { return m.combining_class != 0; });
    const auto end = std::find_if(run, text.end(), [](const Mark& m) { return m.combining_class == 0; });
    if (!std::is_sorted(run, end, by_class)) std::stable_sort(run, end, by_class);
    run = end;
  }
}

// GLib's composition, step for step, with each composed pair written in place of its
// first character instead of moving the rest of the text back. Like GLib, after a
// composition the class it goes on comparing with is that of the character two places
// before the next one (none when the composed character is the one just before), so
// that the two agree wherever a mark follows a composed pair.
std::vector<Mark> composed(const std::vector<Mark>& text) {
  std::vector<Mark> out;
  out.reserve(text.size());
  std::size_t last_start = 0;
  int last_class = 0;
  for (const Mark& m : text) {
    gunichar joined = 0;
    if (!out.empty() && (last_class == 0 || last_class < m.combining_class) &&
        g_unichar_compose(static_cast<gunichar>(out[last_start].c), static_cast<gunichar>(m.c), &joined)) {
      out[last_start] = {joined, combining_class(joined)};
      const std::size_t last = out.size() - 1;
      last_class = last == last_start ? 0 : out[last - 1].combining_class;
      continue;
    }
    if (m.combining_class == 0) last_start = out.size();
    out.push_back(m);
    last_class = m.combining_class;
  }
  return out;
}

}  // namespace

std::string nfkc(std::string_view valid_utf8) {
  std::vector<Mark> text = decomposed(valid_utf8);
  put_marks_in_canonical_order(text);
  std::string out;
  out.reserve(valid_utf8.size());
  char bytes[6];
  for (const Mark& m : composed(text)) {
    if (m.c < 0x80) {
      out += static_cast<char>(m.c);
    } else {
      out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(static_cast<gunichar>(m.c), bytes)));
    }
  }
  return out;
}

}  // namespace pelora
