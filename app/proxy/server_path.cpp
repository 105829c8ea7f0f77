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
static_assert(kDotlessI.size() == kDottedCapitalI.size());

// One pass: replacing each look-alike where it stands would move the rest of the text
// each time.
std::string with_look_alikes_as_ascii(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kDotlessI) || rest.starts_with(kDottedCapitalI)) {
      out += 'i';
      at += kDotlessI.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

// What trimming and dropping trailing dots in turn leave once neither changes anything:
// the text up to its last character that is neither. Found in one pass, for taking one
// pair off the end at a time goes over the whole segment once for every pair.
std::string_view without_trailing_dots_and_trimmed(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    const char32_t c = char_at(text, pos, length);
    if (c != '.' && !is_segment_trim_character(c)) end = pos + length;
  }
  return text.substr(0, end);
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
  bool dot = false;
  const std::string_view named = segment.substr(0, segment.find(';'));
  for (std::size_t pos = 0, length = 0; pos < named.size(); pos += length) {
    const char32_t c = char_at(named, pos, length);
    if (c == '.') {
      dot = true;
    } else if (!is_segment_trim_character(c)) {
      return false;
    }
  }
  return dot;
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

ServerPathReading read_server_path(std::string_view path) {
  const DecodingStages plain = decoding_stages(path, false);
  const DecodingStages folded = decoding_stages(path, true);
  for (const DecodingStages* stages : {&plain, &folded}) {
    if (std::ranges::any_of(stages->texts, has_dot_segment)) return {true, std::nullopt};
  }
  if (!plain.readable || !folded.readable) return {false, std::nullopt};
  std::string written = path.starts_with('/') ? ascii_lower(path) : "/" + ascii_lower(path);
  return {false, std::vector<std::string>{std::move(written), tidied(plain.texts.back()), tidied(folded.texts.back())}};
}

bool has_dot_segment_reading(std::string_view path) { return read_server_path(path).has_dot_segment; }

std::optional<std::vector<std::string>> server_path_readings(std::string_view path) {
  return read_server_path(path).readings;
}

}  // namespace pelora
