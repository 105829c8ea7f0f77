/*
 * Brings a LinksConfig into the form the links rely on, working on its own copy, so a failure
 * yields a message and no half-tidied record. Lists are filtered first, then each source is
 * trimmed, checked, completed and given an id. That order matters: the checks take a present text
 * to be non-blank, and a generated id contains the gpsd defaults.
 */
#include "core/links/links_config.h"

#include <algorithm>

#include "core/base/unicode_text.h"

namespace pelora {
namespace {

// Both limits are themselves accepted, for the list of candidates and for a manual source's fixed
// rate alike.
constexpr std::uint32_t kLowestBaud = 300;
constexpr std::uint32_t kHighestBaud = 4'000'000;

// Keeps the order of first appearance, which matters because rates are tried in list order: ports
// {0, 2000, 10110, 2000} become {2000, 10110}. The search is linear, fit for short lists.
template <typename T, typename Keep>
void keep_first_of_each(std::vector<T>& values, Keep keep) {
  std::vector<T> kept;
  kept.reserve(values.size());
  for (auto& value : values) {
    if (keep(value) && std::find(kept.begin(), kept.end(), value) == kept.end()) kept.push_back(std::move(value));
  }
  values = std::move(kept);
}

// Blank text becomes no value, so later code need only test whether the member is present.
void trim_or_drop(std::optional<std::string>& text) {
  if (!text) return;
  const auto trimmed = trim_white_space(*text);
  if (trimmed.empty()) {
    text.reset();
  } else {
    text = std::string(trimmed);
  }
}

// Needed for ids, which are still untrimmed when check_source builds its messages.
bool has_text(const std::string& text) { return !trim_white_space(text).empty(); }

// How messages name a source: its label, else the id it came with, else "new".
std::string display_name(const ManualSource& source) {
  if (source.label) return *source.label;
  if (has_text(source.id)) return source.id;
  return "mới";
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

bool nonzero(const std::optional<std::uint16_t>& port) { return port && *port != 0; }

Status check_source(const ManualSource& source) {
  switch (source.kind) {
    case SourceKind::udp:
      if (!nonzero(source.port)) {
        return fail("Nguồn UDP " + quoted(display_name(source)) + " cần số cổng từ 1 đến 65535");
      }
      break;
    case SourceKind::tcp:
      // White space inside a host is refused as well: "my boat" differs from its stripped form
      // "myboat".
      if (!source.host || without_white_space(*source.host) != *source.host || !nonzero(source.port)) {
        return fail("Nguồn TCP " + quoted(display_name(source)) + " cần địa chỉ máy (host) và cổng");
      }
      break;
    case SourceKind::serial:
      if (!source.path) {
        return fail("Nguồn cổng nối tiếp " + quoted(display_name(source)) +
                    " cần đường dẫn cổng (ví dụ /dev/ttyUSB0 hoặc /dev/ttyS0)");
      }
      // A missing rate and 0 both pass, since they ask for detection.
      if (source.baud && *source.baud != 0 && (*source.baud < kLowestBaud || *source.baud > kHighestBaud)) {
        return fail("Tốc độ baud " + std::to_string(*source.baud) + " không hợp lệ");
      }
      break;
    // Nothing is required of gpsd, because normalize_links_config fills in a missing host or port
    // after this check.
    case SourceKind::gpsd:
      break;
  }
  return {};
}

// Follows the shape of link_key, for example "udp:10110". The fallbacks for missing members keep
// the function total; after check_source and the gpsd defaults, the members used are present.
std::string generated_id(const ManualSource& source) {
  const std::string port = std::to_string(source.port.value_or(0));
  switch (source.kind) {
    case SourceKind::udp:
      return "udp:" + port;
    case SourceKind::tcp:
      return "tcp:" + source.host.value_or("") + ":" + port;
    case SourceKind::serial:
      return "serial:" + source.path.value_or("");
    case SourceKind::gpsd:
      return "gpsd:" + source.host.value_or("") + ":" + port;
  }
  return {};
}

}  // namespace

LinksConfig default_links_config() { return LinksConfig{}; }

Result<LinksConfig> normalize_links_config(LinksConfig config) {
  keep_first_of_each(config.udp_ports, [](std::uint16_t port) { return port != 0; });
  keep_first_of_each(config.tcp_ports, [](std::uint16_t port) { return port != 0; });
  keep_first_of_each(config.serial_bauds,
                     [](std::uint32_t baud) { return baud >= kLowestBaud && baud <= kHighestBaud; });
  // Rates {100, 5000000} are both out of range, so the default list replaces them. Port lists have
  // no such fallback and may stay empty.
  if (config.serial_bauds.empty()) config.serial_bauds = default_links_config().serial_bauds;
  // Trimmed before the repeats are removed, so that " boat" and "boat" count as one host.
  for (auto& host : config.extra_hosts) host = std::string(trim_white_space(host));
  keep_first_of_each(config.extra_hosts, [](const std::string& host) { return !host.empty(); });

  for (auto& source : config.sources) {
    trim_or_drop(source.host);
    trim_or_drop(source.path);
    trim_or_drop(source.label);
    // Disabled sources are checked too, so one of them can fail the whole call.
    if (auto checked = check_source(source); !checked) return fail(std::move(checked).error());
    if (source.kind == SourceKind::gpsd) {
      if (!source.host) source.host = kGpsdDefaultHost;
      if (!nonzero(source.port)) source.port = kGpsdDefaultPort;
    }
    const auto id = trim_white_space(source.id);
    source.id = id.empty() ? generated_id(source) : std::string(id);
  }
  return config;
}

}  // namespace pelora
