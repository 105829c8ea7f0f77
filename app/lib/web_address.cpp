/*
 * Parses a text into a normalized web address and decides whether it may be opened.
 * parse_web_address cuts the cleaned input from left to right into scheme, authority, path, query
 * and fragment, hands host and port to domain_host and port_number, and percent-encodes the rest;
 * the first broken rule ends it with an error. The two allowed_ functions then judge the parsed
 * fields, never the raw text.
 */
#include "app/lib/web_address.h"

#include <algorithm>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_scheme_char(char c) { return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.'; }
bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Expects a character that passed is_hex; 'F' is lowered first and gives 'f' - 'a' + 10 = 15.
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  return lower(c) - 'a' + 10;
}

// The byte sets that WHATWG percent-encodes in each part of a special URL. Every byte
// outside printable ASCII is encoded in all three.
enum class Part { path, query, fragment };

// The percent sign is in none of the sets, so an escape already in the text, such as "%20", passes
// through and is not encoded a second time.
bool must_encode(char c, Part part) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte > 0x7E) return true;
  switch (part) {
    case Part::path:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' || c == '{' || c == '}';
    case Part::query:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '\'';
    case Part::fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
  }
  return true;
}

std::string encoded(std::string_view text, Part part) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Only in the path does a backslash count as a slash; in a query or fragment it stays as it
    // is.
    if (part == Part::path && c == '\\') c = '/';
    if (must_encode(c, part)) {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it is kept as text. Decoding is a single pass:
    // "%2541" becomes "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// WHATWG reads a host whose last label is a number (decimal, or "0x" and hex digits) as an
// IPv4 address, or fails on it; either way it is no domain name.
bool is_numeric_label(std::string_view label) {
  if (label.size() >= 2 && label[0] == '0' && label[1] == 'x') {
    return std::all_of(label.begin() + 2, label.end(), is_hex);
  }
  return !label.empty() && std::all_of(label.begin(), label.end(), is_digit);
}

Result<std::string> domain_host(std::string_view raw) {
  if (raw.empty()) return fail("no host");
  // Decoding comes before the checks, so they see the real characters: "%2E" counts as a label
  // separator, and "%2F" becomes a slash that the character loop refuses.
  std::string host = percent_decoded(raw);
  std::transform(host.begin(), host.end(), host.begin(), lower);
  if (host.size() > 253) return fail("host name too long");
  for (char c : host) {
    if (!(is_alpha(c) || is_digit(c) || c == '-' || c == '.')) return fail("host holds more than letters, digits, '-'");
  }
  // back() has a byte to read, because raw was not empty and decoding turns three bytes into one
  // at the least.
  if (host.back() == '.') return fail("host ends with a dot");
  std::string_view last;
  // For "a.b" the labels are [0,1) and [2,3); start then becomes 4 and the loop ends. An empty
  // label here means a leading dot or two dots in a row.
  for (std::size_t start = 0; start <= host.size();) {
    const std::size_t dot = std::min(host.find('.', start), host.size());
    const std::string_view label(host.data() + start, dot - start);
    if (label.empty()) return fail("empty label in host");
    if (label.size() > 63) return fail("host label too long");
    if (label.starts_with("xn--")) return fail("internationalized host");
    last = label;
    start = dot + 1;
  }
  // Only the last label decides: "1.example" passes, "example.1" and "example.0x7f" do not.
  if (is_numeric_label(last)) return fail("IP address host");
  return host;
}

// Digits only, at most 65535; empty means no port.
Result<std::optional<std::uint16_t>> port_number(std::string_view text) {
  if (text.empty()) return std::optional<std::uint16_t>{};
  std::uint32_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return fail("port is not a number");
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checking after each digit also keeps the sum from overflowing: it can reach at most 65535 *
    // 10 + 9 before it is refused. Leading zeros are accepted, so "0080" is 80.
    if (value > 65535) return fail("port beyond 65535");
  }
  return std::optional<std::uint16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace

std::string WebAddress::href() const {
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

Result<WebAddress> parse_web_address(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_c0_or_space(text[begin])) ++begin;
  while (end > begin && is_c0_or_space(text[end - 1])) --end;
  std::string input;
  input.reserve(end - begin);
  // Tabs and line breaks go before anything is split, so one inside the scheme or the host cannot
  // change where the parts are cut.
  for (char c : text.substr(begin, end - begin)) {
    if (!is_tab_or_newline(c)) input += c;
  }
  if (!is_valid_utf8(input)) return fail("not UTF-8 text");

  std::size_t pos = 0;
  if (input.empty() || !is_alpha(input[0])) return fail("no scheme");
  while (pos < input.size() && is_scheme_char(input[pos])) ++pos;
  if (pos == input.size() || input[pos] != ':') return fail("no scheme");

  WebAddress address;
  address.scheme = input.substr(0, pos);
  std::transform(address.scheme.begin(), address.scheme.end(), address.scheme.begin(), lower);
  if (address.scheme != "http" && address.scheme != "https") return fail("not an http or https address");

  // Special schemes take any run of slashes, either way round, before the authority.
  ++pos;
  while (pos < input.size() && (input[pos] == '/' || input[pos] == '\\')) ++pos;
  const std::size_t authority_end = std::min(input.find_first_of("/\\?#", pos), input.size());
  const std::string_view authority(input.data() + pos, authority_end - pos);

  // WHATWG would take the text before the last "@" as user name and password; an empty
  // one would silently vanish. None of these addresses has a reason to carry one.
  if (authority.find('@') != std::string_view::npos) return fail("user name or password");
  if (authority.starts_with('[')) return fail("IPv6 address host");

  const std::size_t colon = std::min(authority.find(':'), authority.size());
  auto host = domain_host(authority.substr(0, colon));
  if (!host) return fail(std::move(host).error());
  address.host = std::move(host).value();
  if (colon < authority.size()) {
    auto port = port_number(authority.substr(colon + 1));
    if (!port) return fail(std::move(port).error());
    const std::uint16_t default_port = address.scheme == "https" ? 443 : 80;
    // An empty port, as in "host:", and the scheme's own default both leave the field unset. 80 is
    // kept on https, since only 443 is the default there.
    if (*port && **port != default_port) address.port = *port;
  }

  const std::size_t path_end = std::min(input.find_first_of("?#", authority_end), input.size());
  address.path = encoded(std::string_view(input).substr(authority_end, path_end - authority_end), Part::path);
  if (address.path.empty()) address.path = "/";

  std::size_t rest = path_end;
  // path_end is the first "?" or "#". When "#" comes first, as in "/a#b?c", there is no query and
  // "b?c" is the fragment.
  if (rest < input.size() && input[rest] == '?') {
    const std::size_t query_end = std::min(input.find('#', rest), input.size());
    address.query = encoded(std::string_view(input).substr(rest + 1, query_end - rest - 1), Part::query);
    rest = query_end;
  }
  if (rest < input.size()) address.fragment = encoded(std::string_view(input).substr(rest + 1), Part::fragment);
  return address;
}

std::optional<WebAddress> allowed_maker_url(std::string_view text, std::string_view maker_domain) {
  auto address = parse_web_address(trim_white_space(text));
  if (!address || address->scheme != "https" || maker_domain.empty()) return std::nullopt;
  const std::string& host = address->host;
  const bool own = host == maker_domain || (host.size() > maker_domain.size() && host.ends_with(maker_domain) &&
                                            host[host.size() - maker_domain.size() - 1] == '.');
  if (!own) return std::nullopt;
  return std::move(address).value();
}

std::optional<WebAddress> allowed_regulation_url(std::string_view text, std::span<const std::string_view> hosts) {
  auto address = parse_web_address(text);
  // An explicit ":443" passes, because the parser has already dropped it as the https default. The
  // host comparison below is exact, so the entries of hosts must be lower-case and subdomains need
  // entries of their own.
  if (!address || address->scheme != "https" || address->port) return std::nullopt;
  if (std::find(hosts.begin(), hosts.end(), address->host) == hosts.end()) return std::nullopt;
  return std::move(address).value();
}

}  // namespace pelora
