// The two proxies' gates on any text: the backend path rule and the general proxy's
// address check. What either admits must keep the promises the proxies rely on; in
// particular the host checked must be the host a second reading of the sent address
// gives, so that libcurl cannot be steered elsewhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/proxy/api_path_rule.h"
#include "app/proxy/maker_address.h"
#include "core/base/unicode_text.h"

namespace {

constexpr std::string_view kDomain = "solvane.example";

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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_api_path(text);
  check_maker_address(text);
  return 0;
}
