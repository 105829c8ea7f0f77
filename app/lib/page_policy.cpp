#include "app/lib/page_policy.h"

#include <algorithm>

#include "app/account/backend_base.h"
#include "app/map/basemap_style.h"
#include "app/map/map_data_host.h"
#include "app/map/weather_service.h"

namespace pelora {
namespace {

// Where the weather engine loads its tiles and data from.
constexpr std::string_view kWeatherService = "https://*.api.xweather.com";

// "http(s)://host[:port]" with nothing that could end a source or a directive.
bool plain_origin(std::string_view origin) {
  const bool web = origin.starts_with("https://") || origin.starts_with("http://");
  const std::string_view rest = origin.substr(origin.find("//") + 2);
  return web && !rest.empty() && std::ranges::all_of(rest, [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '[' ||
                  c == ']';
         });
}

}  // namespace

std::string page_content_policy(const std::vector<std::string>& hosts) {
  std::string sources;
  std::vector<std::string> seen;
  for (const auto& host : hosts) {
    const std::string origin = backend_origin(host);
    if (!plain_origin(origin) || std::ranges::find(seen, origin) != seen.end()) continue;
    seen.push_back(origin);
    sources += ' ' + origin;
  }
  const std::string weather(kWeatherService);
  return "default-src 'self' pelora:; "
         "script-src 'self' pelora:; "
         "worker-src 'self' pelora: blob:; "
         "child-src 'self' pelora: blob:; "
         "style-src 'self' pelora: 'unsafe-inline'; "
         "img-src 'self' pelora: data: blob:" +
         sources + ' ' + weather +
         "; "
         "font-src 'self' pelora: data:; "
         "connect-src 'self' pelora: data: blob:" +
         sources + ' ' + weather +
         "; "
         "object-src 'none'; base-uri 'none'; form-action 'none'; frame-src 'none'";
}

std::vector<std::string> page_hosts() {
  // Without the override the page takes its online basemap from the built-in style, so
  // that style's origin and the map service must be allowed even when an override is
  // set: the page falls back to the built-in address when it cannot ask for one.
  std::vector<std::string> hosts{map_data_base_url(), backend_base_url(), built_in_basemap_style_url(),
                                 map_service_origin()};
  if (auto style = basemap_style_override()) hosts.push_back(*style);
  if (auto weather = weather_api_override()) hosts.push_back(*weather);
  return hosts;
}

std::string current_page_content_policy() { return page_content_policy(page_hosts()); }

}  // namespace pelora
