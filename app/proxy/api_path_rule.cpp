#include "app/proxy/api_path_rule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "app/proxy/address_limit.h"
#include "app/proxy/path_characters.h"
#include "app/proxy/server_path.h"
#include "core/base/percent_escape.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

constexpr std::size_t kMaxPathBytes = 2048;

// The route prefixes, tried in this order.
constexpr std::array<std::string_view, 5> kPrefixes{"/api/v1/", "/api/pelora/", "/api/mobile-marine/", "/api/species",
                                                    "/api/layers"};

// Controls, any white space, "#" and "\".
bool has_refused_character(std::string_view path) {
  if (has_control_character(path) || path.find_first_of("#\\") != std::string_view::npos) return true;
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
// sub-delimiters, ":", "@" and the bytes of letters outside ASCII (judged as text once
// decoded, by `route_segments`). Any other, a "%" of "%25" for one, lets a server that
// decodes read a path other than the one checked here.
bool is_allowed_route_escape(char c) {
  return c == ' ' || c == '!' || c == '$' || (c >= '&' && c <= ',') || c == ':' || c == '=' || c == '@' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool has_refused_escape(std::string_view route) {
  for (std::size_t at = route.find('%'); at != std::string_view::npos; at = route.find('%', at + 1)) {
    const auto byte = escaped_byte(route, at);
    if (!byte || !is_allowed_route_escape(*byte)) return true;
  }
  return false;
}

// What folding may turn a letter outside ASCII into that would split, end or escape
// the segment for a server that folds before it routes ("／" is "/"), or a control.
bool has_routing_character(std::string_view folded) {
  return has_control_character(folded) || folded.find_first_of("/\\%;?#") != std::string_view::npos;
}

// One route segment as compared by a server that decodes it, and by one that folds it
// as well: folding may also hide a name ("admin" and a combining accent make "admiń").
struct RouteSegment {
  std::string plain;
  std::string folded;

  bool resembles(std::string_view name) const {
    return pelora::resembles(plain, name) || pelora::resembles(folded, name);
  }
};

// The route's segments as tidying servers compare them (server_path.h), or none when
// one is refused: empty ones but the last (which they merge), dot segments (which they
// resolve, "..+" and ".." with a byte-order mark among them), ";" parameters (which they
// strip), a control character, text that is no UTF-8 or folds into a separator, and any
// spelling of "admin" ("+admin", "admin" after a zero-width space).
std::optional<std::vector<RouteSegment>> route_segments(std::string_view route) {
  if (route.find(';') != std::string_view::npos) return std::nullopt;
  std::vector<RouteSegment> segments;
  std::size_t start = 1;  // after the leading "/"
  while (start <= route.size()) {
    const std::size_t slash = std::min(route.find('/', start), route.size());
    const std::string_view segment = route.substr(start, slash - start);
    start = slash + 1;
    if (segment.empty() && slash == route.size()) break;  // "/api/v1/me/" reads as "/api/v1/me"
    const std::string decoded = percent_decode(segment);
    const auto folded = folded_path_text(decoded);
    if (!folded || has_control_character(decoded) || has_routing_character(*folded)) return std::nullopt;
    RouteSegment read{segment_stem(decoded), segment_stem(*folded)};
    if (read.plain.empty() || read.folded.empty() || read.resembles("admin")) return std::nullopt;
    segments.push_back(std::move(read));
  }
  return segments;
}

// "/api/v1/auth" and below, in any spelling a server may route there ("auth.", "auth%20").
bool is_auth_route(const std::vector<RouteSegment>& segments) {
  return segments.size() >= 3 && segments[0].folded == "api" && segments[1].folded == "v1" &&
         segments[2].resembles("auth");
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
  // Bytes outside ASCII leave as escapes (the client writes them so): judged as those.
  const std::string lowered = ascii_lower(percent_encode_non_ascii(path));
  for (std::string_view encoded : {"%2f", "%5c"}) {
    if (lowered.find(encoded) != std::string::npos) return false;
  }
  if (has_encoded_unreserved(lowered)) return false;
  const std::string_view route = std::string_view(lowered).substr(0, lowered.find('?'));
  if (has_refused_escape(route)) return false;
  const auto segments = route_segments(route);
  if (!segments || is_auth_route(*segments)) return false;
  for (std::string_view prefix : kPrefixes) {
    if (starts_at_segment_boundary(route, prefix)) return true;
  }
  return false;
}

std::optional<std::string_view> admitted_api_path(std::string_view given) {
  if (!is_within_address_limit(given)) return std::nullopt;
  const std::string_view path = trim_white_space(given);
  if (!is_allowed_api_path(path)) return std::nullopt;
  return path;
}

}  // namespace pelora
