// The proxies' reading of a path (app/proxy/server_path.h) in its first, plain form:
// trailing dots and trimmed characters taken off one round at a time, look-alike letters
// replaced where they stand, GLib's whole-text normalization, every decoding made again
// for each question. Its time grows with the square of the path on some texts, so the
// product reads paths another way; tests and the fuzz target hold that way to the same
// answers as this one, on paths of modest length.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/proxy/path_characters.h"
#include "core/base/percent_escape.h"
#include "core/base/unicode_text.h"
#include "core/tests/glib_fold_reference.h"

namespace pelora::reference {

inline constexpr std::size_t kDecodeRounds = 8;

inline std::string with_look_alikes_as_ascii(std::string_view text) {
  std::string out(text);
  for (std::string_view look_alike : {"\u0131", "\u0130"}) {
    for (std::size_t at = out.find(look_alike); at != std::string::npos; at = out.find(look_alike, at + 1)) {
      out.replace(at, look_alike.size(), "i");
    }
  }
  return out;
}

inline std::string_view without_trailing_dots_and_trimmed(std::string_view text) {
  for (;;) {
    std::string_view shorter = trim_segment_end(text);
    while (shorter.ends_with('.')) shorter.remove_suffix(1);
    if (shorter.size() == text.size()) return text;
    text = shorter;
  }
}

inline std::optional<std::string> folded_path_text(std::string_view decoded) {
  if (!is_valid_utf8(decoded)) return std::nullopt;
  auto folded = glib_compatibility_fold(with_look_alikes_as_ascii(decoded));
  if (!folded) return std::nullopt;
  return without_invisible_characters(*folded);
}

inline std::string segment_stem(std::string_view segment) {
  std::string named(segment.substr(0, segment.find(';')));
  std::erase_if(named, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  return ascii_lower(without_trailing_dots_and_trimmed(trim_segment(named)));
}

struct DecodingStages {
  std::vector<std::string> texts;
  bool readable = true;
};

inline DecodingStages decoding_stages(std::string_view path, bool fold) {
  DecodingStages stages{{std::string(path)}};
  for (;;) {
    const std::string& last = stages.texts.back();
    if (has_unicode_escape(last) || !is_valid_utf8(last) || has_control_character(last)) stages.readable = false;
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

inline std::vector<std::string_view> segments_of(std::string_view text) {
  std::vector<std::string_view> segments;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t slash = std::min(text.find_first_of("/\\", start), text.size());
    segments.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  return segments;
}

inline bool is_dot_segment_spelling(std::string_view segment) {
  const std::string named = without_segment_trim_characters(segment.substr(0, segment.find(';')));
  return !named.empty() && std::ranges::all_of(named, [](char c) { return c == '.'; });
}

inline bool has_dot_segment_reading(std::string_view path) {
  for (bool fold : {false, true}) {
    for (const std::string& text : decoding_stages(path, fold).texts) {
      if (std::ranges::any_of(segments_of(text), is_dot_segment_spelling)) return true;
    }
  }
  return false;
}

inline std::string tidied(std::string_view decoded) {
  std::string out;
  for (std::string_view segment : segments_of(decoded)) {
    std::string stem = segment_stem(segment);
    if (!stem.empty()) out += "/" + stem;
  }
  return out.empty() ? "/" : out;
}

inline std::optional<std::vector<std::string>> server_path_readings(std::string_view path) {
  if (has_dot_segment_reading(path)) return std::nullopt;
  const DecodingStages plain = decoding_stages(path, false);
  const DecodingStages folded = decoding_stages(path, true);
  if (!plain.readable || !folded.readable) return std::nullopt;
  std::string written = path.starts_with('/') ? ascii_lower(path) : "/" + ascii_lower(path);
  return std::vector<std::string>{std::move(written), tidied(plain.texts.back()), tidied(folded.texts.back())};
}

}  // namespace pelora::reference
