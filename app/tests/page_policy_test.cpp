/*
 * Checks the content security policy that the page is given, by taking single directives out of
 * the policy text and comparing their sources. The first test passes a host list straight to
 * page_content_policy(); the others set environment overrides and read
 * current_page_content_policy(). An override has to be in place before the policy is built, so
 * each one is a scoped object created just ahead of that call. directive() cuts out the text and
 * allows() looks for an address's origin in it.
 */
#include "app/lib/page_policy.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/account/backend_base.h"
#include "app/map/basemap_style.h"
#include "app/tests/standin_fixture.h"

namespace pelora {
namespace {

// The sources of one directive, as written.
std::string directive(const std::string& policy, const std::string& name) {
  // The space keeps a name from matching a longer one that starts with it, such as "script-src" in
  // "script-src-elem". The result includes the name but not the semicolon, and a last directive
  // without one runs to the end of the text.
  const std::size_t start = policy.find(name + ' ');
  if (start == std::string::npos) return {};
  const std::size_t end = policy.find(';', start);
  return policy.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The path is cut from an address, scheme letters become lower case and a repeated origin is
// listed once. The last three entries leave no trace: a semicolon inside a host would otherwise
// end connect-src and start a directive of its own.
TEST(PagePolicy, RunsOnlyOwnScriptsAndTalksOnlyToTheHostsInUse) {
  const std::string policy =
      page_content_policy({"https://data.solvane.example/api", "HTTP://127.0.0.1:4101", "https://data.solvane.example",
                           "https://bad host.example", "https://x.example; script-src *", "file:///etc"});
  EXPECT_EQ(directive(policy, "script-src"), "script-src 'self' pelora:");
  EXPECT_EQ(directive(policy, "worker-src"), "worker-src 'self' pelora: blob:");
  EXPECT_EQ(directive(policy, "connect-src"),
            "connect-src 'self' pelora: data: blob: https://data.solvane.example http://127.0.0.1:4101 "
            "https://*.api.xweather.com");
  EXPECT_EQ(directive(policy, "object-src"), "object-src 'none'");
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
  EXPECT_EQ(policy.find("x.example"), std::string::npos);
}

// Whether `directive` lists the origin of `address` as one of its sources.
bool allows(const std::string& directive, const std::string& address) {
  // Compares whole sources split at white space, so port 4601 does not match a listed 46010.
  // Wildcard sources are not expanded.
  std::istringstream sources(directive);
  const std::string origin = backend_origin(address);
  for (std::string source; sources >> source;) {
    if (source == origin) return true;
  }
  return false;
}

// A release build sets no override: the page loads the built-in online style, and its
// tiles, glyphs and sprites come from the map service.
TEST(PagePolicy, AllowsTheBuiltInOnlineBasemapWithAndWithoutAnOverride) {
  const testing::ScopedEnv backend("PELORA_BACKEND_URL", std::nullopt);
  const testing::ScopedEnv map_data("PELORA_MAPDATA_URL", std::nullopt);
  const std::string service = PELORA_MAP_SERVICE_ORIGIN;
  const std::string built_in = built_in_basemap_style_url();
  if (std::string_view(PELORA_BUILT_IN_BASEMAP_STYLE_URL).empty()) {
    EXPECT_EQ(built_in, service + "/styles/dark/style.json") << "the address the page builds";
  }
  const std::string loads[] = {built_in, service + "/tiles/5/25/14.pbf", service + "/fonts/Noto Sans/0-255.pbf",
                               service + "/sprites/dark@2x.png"};
  for (const auto& override :
       {std::optional<std::string>(), std::optional<std::string>("http://127.0.0.1:4555/s.json")}) {
    SCOPED_TRACE(override.value_or("no override"));
    // Lives for one round of the loop, so the policy below is built with this round's value.
    const testing::ScopedEnv style("PELORA_BASEMAP_STYLE_URL", override);
    const std::string policy = current_page_content_policy();
    for (const char* name : {"connect-src", "img-src"}) {
      for (const auto& load : loads) EXPECT_TRUE(allows(directive(policy, name), load)) << name << ' ' << load;
      // The override's origin has to be listed next to the map service's, not in place of it.
      if (override) {
        EXPECT_TRUE(allows(directive(policy, name), *override)) << name;
      }
    }
  }
}

// The weather service's point data comes from the override's origin when one is set
// (the stand-in on this computer); a refused override adds nothing.
TEST(PagePolicy, AllowsTheWeatherServiceOverrideOnly) {
  // A null second value marks an override that must be refused, here plain http to a host other
  // than this computer.
  for (const auto& [value, wanted] :
       {std::pair<const char*, const char*>{"http://127.0.0.1:4601/weather-data", "http://127.0.0.1:4601"},
        {"http://weather.example/data", nullptr}}) {
    const testing::ScopedEnv weather("PELORA_WEATHER_API_URL", std::string(value));
    const std::string connect = directive(current_page_content_policy(), "connect-src");
    if (wanted) {
      EXPECT_TRUE(allows(connect, value)) << value;
    } else {
      // Searches for the bare host name, so a trace of it in another form than the full origin
      // would also fail the test.
      EXPECT_EQ(connect.find("weather.example"), std::string::npos) << value;
    }
  }
}

}  // namespace
}  // namespace pelora
