// The two proxies' gates on any text: the backend path rule and the general proxy's
// address check. What either admits must keep the promises the proxies rely on: no
// reading a server may make of the path (server_path.h) reaches a refused route, and
// the host checked is the host a second reading of the sent address gives, so that
// libcurl cannot be steered elsewhere. The proxies' own reader judges only what it
// knows to read, so small models of servers written apart from it (server_models.h)
// judge too: none of them may read an admitted address as a refused route. And the
// reader, which works in time linear in the path, answers as its first, plain form did
// (path_reading_reference.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/proxy/api_path_rule.h"
#include "app/proxy/maker_address.h"
#include "app/proxy/server_path.h"
#include "app/tests/path_reading_reference.h"
#include "app/tests/server_models.h"
#include "core/base/percent_escape.h"
#include "core/base/unicode_text.h"

namespace {

constexpr std::string_view kDomain = "solvane.example";

std::vector<std::string_view> segments_of(std::string_view reading) {
  std::vector<std::string_view> segments;
  for (std::size_t start = 1; start <= reading.size();) {
    const std::size_t slash = std::min(reading.find('/', start), reading.size());
    segments.push_back(reading.substr(start, slash - start));
    start = slash + 1;
  }
  return segments;
}

// The backend's refused routes: "admin" anywhere, "/api/v1/auth" and below, each in any
// spelling a server may route as it.
bool reaches_refused_backend_route(std::string_view reading) {
  const auto segments = segments_of(reading);
  for (std::string_view segment : segments) {
    if (pelora::resembles(segment, "admin")) return true;
  }
  return segments.size() >= 3 && segments[0] == "api" && segments[1] == "v1" && pelora::resembles(segments[2], "auth");
}

// The same refused routes as the models read them: segments compared as they stand.
bool model_reaches_refused_backend_route(std::string_view reading) {
  const std::string lowered = pelora::server_models::ascii_lowered(reading);
  const auto segments = segments_of(lowered);
  if (std::ranges::find(segments, "admin") != segments.end()) return true;
  return segments.size() >= 3 && segments[0] == "api" && segments[1] == "v1" && segments[2] == "auth";
}

void check_api_path(std::string_view path) {
  if (!pelora::is_allowed_api_path(path)) return;
  const std::string low = pelora::ascii_lower(path);
  const std::string route = low.substr(0, low.find('?'));
  if (path.front() != '/' || path.starts_with("//")) std::abort();
  if (low.find("%2e") != std::string::npos || low.find("%2f") != std::string::npos) std::abort();
  if (route.find("/../") != std::string::npos || route.ends_with("/..") || route.find("/admin/") != std::string::npos ||
      route.ends_with("/admin") || route == "/api/v1/auth" || route.starts_with("/api/v1/auth/")) {
    std::abort();
  }
  // As sent: bytes outside ASCII leave escaped.
  const auto readings = pelora::server_path_readings(pelora::percent_encode_non_ascii(route));
  if (!readings) std::abort();
  for (const std::string& reading : *readings) {
    if (reaches_refused_backend_route(reading)) std::abort();
  }
  for (const auto& reading : pelora::server_models::readings(pelora::percent_encode_non_ascii(route))) {
    if (model_reaches_refused_backend_route(reading.path)) std::abort();
  }
}

void check_maker_address(std::string_view url) {
  auto address = pelora::maker_address(url, kDomain);
  if (!address) return;
  const auto host = address->get(pelora::CurlUrl::Part::host);
  const auto whole = address->get(pelora::CurlUrl::Part::whole);
  if (!host || !whole || !pelora::is_maker_host(*host, kDomain)) std::abort();
  if (address->get(pelora::CurlUrl::Part::scheme) != "https" || address->get(pelora::CurlUrl::Part::user)) std::abort();
  auto again = pelora::CurlUrl::parse(*whole);
  if (!again || again->get(pelora::CurlUrl::Part::host) != host) std::abort();
  const auto path = address->get(pelora::CurlUrl::Part::path).value_or("");
  if (path.find("..") != std::string::npos || path.find("/auth/admin/login") != std::string::npos) std::abort();
  const auto readings = pelora::server_path_readings(path);
  if (!readings) std::abort();
  for (const std::string& reading : *readings) {
    if (reading.find("/auth/admin/login") != std::string::npos) std::abort();
  }
  if (pelora::server_models::model_reading_admin_sign_in(path) != nullptr) std::abort();
}

void check_against_plain_reading(std::string_view text) {
  const pelora::ServerPathReading read = pelora::read_server_path(text);
  if (read.readings != pelora::reference::server_path_readings(text)) std::abort();
  if (read.has_dot_segment != pelora::reference::has_dot_segment_reading(text)) std::abort();
  if (pelora::segment_stem(text) != pelora::reference::segment_stem(text)) std::abort();
  if (pelora::folded_path_text(text) != pelora::reference::folded_path_text(text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_api_path(text);
  check_maker_address(text);
  check_against_plain_reading(text);
  return 0;
}
