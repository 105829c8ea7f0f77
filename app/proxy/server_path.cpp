#include "app/proxy/server_path.h"

#include <algorithm>

#include "core/base/percent_escape.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Each round removes at least one "%" or folded character, or stops; a few rounds cover
// any chain of servers a request passes, and deeper nests are still read, as their own text.
constexpr int kDecodeRounds = 8;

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

std::string_view without_trailing_dots_and_space(std::string_view text) {
  for (;;) {
    std::string_view shorter = trim_white_space_end(text);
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
// false when one of them holds what `server_path_readings` refuses, a dot segment apart.
struct DecodingStages {
  std::vector<std::string> texts;
  bool readable = true;
};

DecodingStages decoding_stages(std::string_view path, bool fold) {
  DecodingStages stages{{std::string(path)}};
  for (int round = 0; round <= kDecodeRounds; ++round) {
    const std::string& last = stages.texts.back();
    if (has_unicode_escape(last) || last.find('\0') != std::string::npos || !is_valid_utf8(last)) {
      stages.readable = false;
    }
    if (round == kDecodeRounds) break;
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

// Dots and white space (tabs and line ends too) alone, at least one dot, once a
// parameter goes.
bool is_dot_segment_spelling(std::string_view segment) {
  const std::string named = without_white_space(segment.substr(0, segment.find(';')));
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
  return compatibility_fold(with_look_alikes_as_ascii(decoded));
}

std::string segment_stem(std::string_view segment) {
  const std::string named = without_tabs_and_line_ends(segment.substr(0, segment.find(';')));
  return ascii_lower(without_trailing_dots_and_space(trim_white_space(named)));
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
