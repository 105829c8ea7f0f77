#include "app/proxy/server_path.h"

#include <vector>

#include "core/base/percent_escape.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Each round removes at least one "%" or stops; a few rounds cover any chain of servers
// a request passes, and deeper nests are still read, as their own text.
constexpr int kDecodeRounds = 8;

std::string tidied(std::string_view path, bool resolve_dots) {
  std::string decoded(path);
  for (int round = 0; round < kDecodeRounds; ++round) {
    std::string next = percent_decode(decoded);
    if (next == decoded) break;
    decoded = std::move(next);
  }
  for (char& c : decoded) {
    if (c == '\\') c = '/';
  }
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= decoded.size()) {
    const std::size_t slash = std::min(decoded.find('/', start), decoded.size());
    const std::string_view raw = std::string_view(decoded).substr(start, slash - start);
    start = slash + 1;
    const std::string_view named = raw.substr(0, raw.find(';'));
    if (named == ".." && resolve_dots) {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    std::string stem = segment_stem(named);
    if (!stem.empty()) segments.push_back(std::move(stem));  // empty, "." and dots alone
  }
  std::string out;
  for (const auto& segment : segments) out += "/" + segment;
  return out.empty() ? "/" : out;
}

}  // namespace

std::string segment_stem(std::string_view segment) {
  std::string stem = ascii_lower(segment.substr(0, segment.find(';')));
  while (!stem.empty() && (stem.back() == '.' || stem.back() == ' ')) stem.pop_back();
  return stem;
}

bool resembles(std::string_view stem, std::string_view name) {
  return stem.starts_with(name) && (stem.size() == name.size() || !is_ascii_alnum(stem[name.size()]));
}

std::vector<std::string> server_path_readings(std::string_view path) {
  std::string written = path.starts_with('/') ? ascii_lower(path) : "/" + ascii_lower(path);
  return {std::move(written), tidied(path, false), tidied(path, true)};
}

}  // namespace pelora
