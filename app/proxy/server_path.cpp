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

std::optional<std::string> decoded_path_text(std::string_view text) {
  std::string decoded(text);
  for (int round = 0; round < kDecodeRounds; ++round) {
    if (has_unicode_escape(decoded)) return std::nullopt;
    auto next = folded_path_text(percent_decode(decoded));
    if (!next) return std::nullopt;
    if (*next == decoded) break;
    decoded = std::move(*next);
  }
  return decoded;
}

std::optional<std::string> tidied(std::string_view path, bool resolve_dots) {
  auto decoded = decoded_path_text(path);
  if (!decoded) return std::nullopt;
  std::ranges::replace(*decoded, '\\', '/');
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= decoded->size()) {
    const std::size_t slash = std::min(decoded->find('/', start), decoded->size());
    SegmentReading segment = read_segment(std::string_view(*decoded).substr(start, slash - start));
    start = slash + 1;
    if (segment.parent && resolve_dots) {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    if (!segment.stem.empty()) segments.push_back(std::move(segment.stem));  // empty and dots alone
  }
  std::string out;
  for (const auto& segment : segments) out += "/" + segment;
  return out.empty() ? "/" : out;
}

}  // namespace

std::optional<std::string> folded_path_text(std::string_view decoded) {
  if (!is_valid_utf8(decoded)) return std::nullopt;
  return compatibility_fold(with_look_alikes_as_ascii(decoded));
}

SegmentReading read_segment(std::string_view segment) {
  std::string named(segment.substr(0, segment.find(';')));
  std::erase_if(named, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  const std::string_view trimmed = trim_white_space(named);
  SegmentReading reading{ascii_lower(without_trailing_dots_and_space(trimmed))};
  // Nothing left of a trimmed text: it held dots and white space alone.
  reading.parent = reading.stem.empty() && std::ranges::count(trimmed, '.') > 1;
  return reading;
}

bool resembles(std::string_view stem, std::string_view name) {
  return stem.starts_with(name) && (stem.size() == name.size() || !is_ascii_alnum(stem[name.size()]));
}

std::optional<std::vector<std::string>> server_path_readings(std::string_view path) {
  std::string written = path.starts_with('/') ? ascii_lower(path) : "/" + ascii_lower(path);
  auto kept = tidied(path, false);
  auto resolved = tidied(path, true);
  if (!kept || !resolved) return std::nullopt;
  return std::vector<std::string>{std::move(written), std::move(*kept), std::move(*resolved)};
}

}  // namespace pelora
