#include "app/proxy/api_path_rule.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "app/proxy/server_path.h"
#include "core/base/percent_escape.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::size_t kMaxPathBytes = 2048;

// The route prefixes, tried in this order.
constexpr std::array<std::string_view, 5> kPrefixes{"/api/v1/", "/api/pelora/", "/api/mobile-marine/", "/api/species",
                                                    "/api/layers"};

// C0 controls, DEL, the C1 controls (U+0080–U+009F are C2 80 to C2 9F in UTF-8), any
// white space, "#" and "\".
bool has_refused_character(std::string_view path) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (byte < 0x20 || byte == 0x7F || path[i] == '#' || path[i] == '\\') return true;
    if (byte == 0xC2 && i + 1 < path.size()) {
      const auto next = static_cast<unsigned char>(path[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return without_white_space(path).size() != path.size();
}

// "%61" for "a" and the like: a server that decodes before routing reads another path
// than the one checked here, and the page never writes such an escape.
bool has_encoded_unreserved(std::string_view path) {
  for (std::size_t i = 0; i + 2 < path.size(); ++i) {
    const auto byte = escaped_byte(path, i);
    if (!byte) continue;
    const char c = *byte;
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_' || c == '~') return true;
  }
  return false;
}

// The escapes the page's own encoding of an id leaves in a route: the space, the
// sub-delimiters, ":" and "@". Any other, a "%" of "%25" for one, lets a server that
// decodes read a path other than the one checked here.
bool is_allowed_route_escape(char c) {
  return c == ' ' || c == '!' || c == '$' || (c >= '&' && c <= ',') || c == ':' || c == '=' || c == '@';
}

bool has_refused_escape(std::string_view route) {
  for (std::size_t at = route.find('%'); at != std::string_view::npos; at = route.find('%', at + 1)) {
    const auto byte = escaped_byte(route, at);
    if (!byte || !is_allowed_route_escape(*byte)) return true;
  }
  return false;
}

// The route's segments as a tidying server compares them (server_path.h), or none when
// one is refused: empty ones (which it merges), dot segments (which it resolves), ";"
// parameters (which it strips), and any spelling of "admin".
std::optional<std::vector<std::string>> route_stems(std::string_view route) {
  if (route.find(';') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> stems;
  std::size_t start = 1;  // after the leading "/"
  while (start <= route.size()) {
    const std::size_t slash = std::min(route.find('/', start), route.size());
    const std::string_view segment = route.substr(start, slash - start);
    std::string stem = segment_stem(percent_decode(segment));
    if (segment.empty() || stem.empty() || resembles(stem, "admin")) return std::nullopt;
    stems.push_back(std::move(stem));
    start = slash + 1;
  }
  return stems;
}

// "/api/v1/auth" and below, in any spelling a server may route there ("auth.", "auth%20").
bool is_auth_route(const std::vector<std::string>& stems) {
  return stems.size() >= 3 && stems[0] == "api" && stems[1] == "v1" && resembles(stems[2], "auth");
}

bool starts_at_segment_boundary(std::string_view route, std::string_view prefix) {
  if (!route.starts_with(prefix)) return false;
  return prefix.ends_with('/') || route.size() == prefix.size() || route[prefix.size()] == '/';
}

}  // namespace

std::optional<HttpMethod> parse_api_method(std::string_view text) {
  const std::string method = ascii_lower(trim_white_space(text));
  if (method == "get") return HttpMethod::get;
  if (method == "post") return HttpMethod::post;
  if (method == "put") return HttpMethod::put;
  if (method == "patch") return HttpMethod::patch;
  if (method == "delete") return HttpMethod::del;
  return std::nullopt;
}

bool is_allowed_api_path(std::string_view path) {
  if (path.empty() || path.size() > kMaxPathBytes || path.front() != '/') return false;
  if (path.starts_with("//")) return false;
  if (has_refused_character(path)) return false;
  const std::string lowered = ascii_lower(path);
  for (std::string_view encoded : {"%2f", "%5c"}) {
    if (lowered.find(encoded) != std::string::npos) return false;
  }
  if (has_encoded_unreserved(lowered)) return false;
  const std::string_view route = std::string_view(lowered).substr(0, lowered.find('?'));
  if (has_refused_escape(route)) return false;
  const auto stems = route_stems(route);
  if (!stems || is_auth_route(*stems)) return false;
  for (std::string_view prefix : kPrefixes) {
    if (starts_at_segment_boundary(route, prefix)) return true;
  }
  return false;
}

}  // namespace pelora
