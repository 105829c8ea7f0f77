// The page's content security policy. Every native command is open to the page, so one
// script injected into it would reach the session and the installer: the policy lets the
// page run only its own scripts and talk only to the hosts it uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelora {

// The policy for the page's own origin and scheme, blob workers, the weather engine's
// service, and `hosts` (origins such as "https://data.example" or "http://127.0.0.1:8080";
// anything that is no plain http(s) origin is left out).
std::string page_content_policy(const std::vector<std::string>& hosts);

// The hosts the page of this run talks to: the map-data host and the backend (each
// with its override when one is set), the built-in online basemap style and the map
// service its sources live on, and the style and weather-service overrides when set.
std::vector<std::string> page_hosts();

// The policy for page_hosts().
std::string current_page_content_policy();

}  // namespace pelora
