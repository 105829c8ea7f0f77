#include "app/proxy/maker_address.h"

#include <string>

#include "app/proxy/address_limit.h"
#include "app/proxy/server_path.h"
#include "core/base/percent_escape.h"
#include "core/base/unicode_text.h"

namespace pelora {
namespace {

bool is_host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// Browsers drop C0 controls and spaces around an address before reading it.
std::string_view trim_controls_and_spaces(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

}  // namespace

bool is_maker_host(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  return host.size() > domain.size() + 1 && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

Result<CurlUrl> maker_address(std::string_view url, std::string_view domain) {
  if (!is_within_address_limit(url)) return fail(std::string(kNotMakerApi));
  if (url.find("..") != std::string_view::npos) return fail(std::string(kNotMakerApi));
  const std::string_view text = trim_controls_and_spaces(url);
  if (text.find('\\') != std::string_view::npos) return fail(std::string(kInvalidUrl));
  auto parsed = CurlUrl::parse(text);
  if (!parsed) return fail(std::string(kInvalidUrl));
  CurlUrl address = std::move(parsed).value();

  if (address.get(CurlUrl::Part::scheme) != "https") return fail(std::string(kHttpsOnly));

  const auto raw_host = address.get(CurlUrl::Part::host);
  if (!raw_host) return fail(std::string(kNotMakerApi));
  const std::string host = ascii_lower(*raw_host);
  for (char c : host) {
    if (!is_host_char(c)) return fail(std::string(kNotMakerApi));
  }
  if (host.starts_with('.') || !is_maker_host(host, domain)) return fail(std::string(kNotMakerApi));

  const std::string path = address.get(CurlUrl::Part::path).value_or("/");
  // A segment some server resolves as "." or "..", in any spelling ("%2e%2e", "..;x",
  // "%252e%252e", ".. ", "+..+", "..%1F"): which way it goes depends on the server, so
  // no reading below could be trusted to be the one the server makes.
  if (path.find("..") != std::string::npos) return fail(std::string(kNotMakerApi));
  const ServerPathReading judged = read_server_path(path);
  if (judged.has_dot_segment) return fail(std::string(kNotMakerApi));
  // On every reading a server may make, so that no spelling ("/auth//admin/login",
  // "%6Cogin", "LOGIN", " admin", "+admin+", "ａｄｍｉｎ") reaches the sign-in past this
  // command; a path some server would read in a way not followed here (a control
  // character, nine layers of escapes) is no address to send, and neither is a query
  // holding a NUL, where servers in C end the text.
  if (!judged.readings) return fail(std::string(kInvalidUrl));
  const auto query = address.get(CurlUrl::Part::query);
  if (query && percent_decode(*query).find('\0') != std::string::npos) return fail(std::string(kInvalidUrl));
  for (const std::string& reading : *judged.readings) {
    if (reading.find("/auth/admin/login") != std::string::npos) return fail(std::string(kAdminLoginRefused));
  }

  // The request carries only the headers the page asked for: no credentials from the
  // address, and a host spelled as it was checked.
  bool ok = address.set(CurlUrl::Part::host, host) && address.set(CurlUrl::Part::user, std::nullopt) &&
            address.set(CurlUrl::Part::password, std::nullopt) && address.set(CurlUrl::Part::options, std::nullopt) &&
            address.set(CurlUrl::Part::path, percent_encode_non_ascii(path));
  if (query) ok = ok && address.set(CurlUrl::Part::query, percent_encode_non_ascii(*query));
  if (!ok) return fail(std::string(kInvalidUrl));
  return address;
}

}  // namespace pelora
