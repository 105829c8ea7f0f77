#include "app/proxy/server_path.h"

#include <algorithm>

#include "app/proxy/path_characters.h"
#include "core/base/percent_escape.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Each round removes at least one "%" or folded character, or stops; a few rounds cover
// any chain of servers a request passes. A text still changing after them is read no
// further: a server that decodes until nothing changes would read more in it.
constexpr std::size_t kDecodeRounds = 8;

constexpr std::string_view kDotlessI = "\u0131";
constexpr std::string_view kDottedCapitalI = "\u0130";

std::string with_look_alikes_as_ascii(std::string_view text) {
  std::string out(text);
  for (std::string_view look_alike : {kDotlessI, kDottedCapitalI}) {
    for (std::size_t at = out.find(look_alike); at != std::string::npos; at = out.find(look_alike, at + 1)) {
      out.replace(at, look_alike.size(), "i");
    }
  }
  return out;
}

std::string_view without_trailing_dots_and_trimmed(std::string_view text) {
  for (;;) {
    std::string_view shorter = trim_segment_end(text);
    while (shorter.ends_with('.')) shorter.remove_suffix(1);
    if (shorter.size() == text.size()) return text;
    text = shorter;
  }
}

std::string without_tabs_and_line_ends(std::string_view text) {
  std::string out(text);
  std::erase_if(out, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  return out;
}

// The text as written, then after each round of decoding until nothing changes (each
// round folding too, with `fold`, and ending at text that does not fold). `readable` is
// false when one of them holds what `server_path_readings` refuses, a dot segment apart,
// or when the text still changes after the last round.
struct DecodingStages {
  std::vector<std::string> texts;
  bool readable = true;
};

bool is_unreadable(std::string_view text) {
  return has_unicode_escape(text) || !is_valid_utf8(text) || has_control_character(text);
}

DecodingStages decoding_stages(std::string_view path, bool fold) {
  DecodingStages stages{{std::string(path)}};
  for (;;) {
    const std::string& last = stages.texts.back();
    if (is_unreadable(last)) stages.readable = false;
    std::string next = percent_decode(last);
    if (fold) {
      auto folded = folded_path_text(next);
      if (!folded) {
        stages.readable = false;
        break;
      }
      next = std::move(*folded);
    }
    if (next == last) break;
    if (stages.texts.size() > kDecodeRounds) {
      stages.readable = false;
      break;
    }
    stages.texts.push_back(std::move(next));
  }
  return stages;
}

template <typename Visit>
void for_each_segment(std::string_view text, Visit visit) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t slash = std::min(text.find_first_of("/\\", start), text.size());
    visit(text.substr(start, slash - start));
    start = slash + 1;
  }
}

// Dots alone, at least one, once a parameter and every character a server trims go.
bool is_dot_segment_spelling(std::string_view segment) {
  const std::string named = without_segment_trim_characters(segment.substr(0, segment.find(';')));
  return !named.empty() && std::ranges::all_of(named, [](char c) { return c == '.'; });
}

bool has_dot_segment(std::string_view text) {
  bool found = false;
  for_each_segment(text, [&](std::string_view segment) { found = found || is_dot_segment_spelling(segment); });
  return found;
}

// Segments by their stems, empty ones merged away.
std::string tidied(std::string_view decoded) {
  std::string out;
  for_each_segment(decoded, [&](std::string_view segment) {
    std::string stem = segment_stem(segment);
    if (!stem.empty()) out += "/" + stem;
  });
  return out.empty() ? "/" : out;
}

}  // namespace

std::optional<std::string> folded_path_text(std::string_view decoded) {
  if (!is_valid_utf8(decoded)) return std::nullopt;
  auto folded = compatibility_fold(with_look_alikes_as_ascii(decoded));
  if (!folded) return std::nullopt;
  return without_invisible_characters(*folded);
}

std::string segment_stem(std::string_view segment) {
  const std::string named = without_tabs_and_line_ends(segment.substr(0, segment.find(';')));
  return ascii_lower(without_trailing_dots_and_trimmed(trim_segment(named)));
}

bool resembles(std::string_view stem, std::string_view name) {
  return stem.starts_with(name) && (stem.size() == name.size() || !is_ascii_alnum(stem[name.size()]));
}

bool has_dot_segment_reading(std::string_view path) {
  for (bool fold : {false, true}) {
    for (const std::string& text : decoding_stages(path, fold).texts) {
      if (has_dot_segment(text)) return true;
    }
  }
  return false;
}

std::optional<std::vector<std::string>> server_path_readings(std::string_view path) {
  if (has_dot_segment_reading(path)) return std::nullopt;
  const DecodingStages plain = decoding_stages(path, false);
  const DecodingStages folded = decoding_stages(path, true);
  if (!plain.readable || !folded.readable) return std::nullopt;
  std::string written = path.starts_with('/') ? ascii_lower(path) : "/" + ascii_lower(path);
  return std::vector<std::string>{std::move(written), tidied(plain.texts.back()), tidied(folded.texts.back())};
}

}  // namespace pelora
