/*
 * Chooses the address that backend calls start from. An override taken from the environment is
 * trimmed and checked, and one that fails a check gives way to the built-in address without an
 * error. An accepted override keeps its own spelling apart from outer white space and closing
 * slashes; only the origin is put in lower case.
 */
#include "app/account/backend_base.h"

#include <algorithm>
#include <cstdlib>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

bool is_local_host(std::string_view host) { return host == "localhost" || host == "127.0.0.1" || host == "[::1]"; }

std::string_view host_of(std::string_view rest) {
  // An IPv6 literal has colons of its own, so it is cut at its bracket: "[::1]:8080/v2" gives
  // "[::1]". Without a closing bracket the whole rest comes back, which equals no local host.
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    return close == std::string_view::npos ? rest : rest.substr(0, close + 1);
  }
  return rest.substr(0, rest.find_first_of(":/"));
}

}  // namespace

std::string_view built_in_backend_base() { return PELORA_BACKEND_DEFAULT_URL; }

std::string backend_base_from(std::optional<std::string_view> override_value, std::string_view built_in) {
  const std::string fallback(built_in);
  if (!override_value || !is_valid_utf8(*override_value)) return fallback;
  std::string_view text = trim_white_space(*override_value);
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  if (text.empty()) return fallback;

  const std::size_t separator = text.find("://");
  if (separator == std::string_view::npos) return fallback;
  const std::string_view scheme = text.substr(0, separator);
  const std::string_view rest = text.substr(separator + 3);
  // User information could point the address elsewhere than it seems to; a query or a
  // fragment would swallow the API path appended to the base.
  if (rest.find_first_of("@?#") != std::string_view::npos) return fallback;

  if (scheme == "https") return std::string(text);
  if (scheme == "http" && is_local_host(host_of(rest))) return std::string(text);
  return fallback;
}

std::string backend_base_url() {
  const char* value = std::getenv("PELORA_BACKEND_URL");
  return backend_base_from(value == nullptr ? std::nullopt : std::optional<std::string_view>(value),
                           built_in_backend_base());
}

std::string backend_origin(std::string_view base) {
  const std::size_t separator = base.find("://");
  // The search starts behind "://", whose own slashes would otherwise end the origin at once.
  // Without a path it gives npos, which the min below turns into the full length.
  const std::size_t path = separator == std::string_view::npos ? base.size() : base.find('/', separator + 3);
  return ascii_lower(base.substr(0, std::min(path, base.size())));
}

}  // namespace pelora
