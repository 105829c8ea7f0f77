/*
 * Copies the manager's state into plain records and writes them as JSON. The snapshot holds the
 * manager's lock while each link is copied under its own lock, derives the serial port list and
 * the total rate from those copies, and asks the store for live targets only after the lock is
 * released. The search for a listening UDP port takes the same two locks in the same order.
 */
#include "app/links/links_status.h"

#include <algorithm>

#include "app/lib/replies/json_writer.h"
#include "core/store/vessel_positions.h"

namespace pelora {
namespace {

constexpr std::uint32_t kLiveTargetCountLimit = 5000;
constexpr auto kLiveTargetWindow = std::chrono::seconds(600);

int kind_rank(SourceKind kind) {
  switch (kind) {
    case SourceKind::serial:
      return 0;
    case SourceKind::tcp:
      return 1;
    case SourceKind::gpsd:
      return 2;
    case SourceKind::udp:
      return 3;
  }
  // Reached only by a value outside the enumerators, which then sorts with udp.
  return 3;
}

std::optional<std::string> time_text(const std::optional<SystemTime>& t) {
  if (!t) return std::nullopt;
  return format_rfc3339_ms(*t);
}

// Buckets may still hold counts from earlier minutes, so each one's second decides: at now = 100,
// seconds 41 to 100 count and 40 does not. The check against `now` must precede the subtraction,
// which is unsigned and would wrap for a second that lies ahead.
std::uint32_t rate_per_minute(const std::array<RateBucket, 60>& buckets, std::uint64_t now) {
  std::uint64_t sum = 0;
  for (const auto& bucket : buckets) {
    if (bucket.second != RateBucket::kEmpty && bucket.second <= now && now - bucket.second < 60) sum += bucket.count;
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, UINT32_MAX));
}

// Relies on the declaration order of LinkState: moving an enumerator across `error` changes which
// ports are shown as in use.
bool before_error(LinkState state) { return state < LinkState::error; }

void write_link(std::string& out, const LinkStatus& link) {
  reply::ObjectWriter(out)
      .text("id", link.id)
      .text("kind", source_kind_text(link.kind))
      .text("origin", link_origin_text(link.origin))
      .text("label", link.label)
      .text("endpoint", link.endpoint)
      .text("state", link_state_text(link.state))
      .boolean("enabled", link.enabled)
      .integer("sentences", link.sentences)
      .integer("badChecksum", link.bad_checksum)
      .integer("aisMessages", link.ais_messages)
      .integer("gpsFixes", link.gps_fixes)
      .integer("ratePerMin", link.rate_per_min)
      .text("lastMessageAt", link.last_message_at)
      .text("connectedSince", link.connected_since)
      .text("lastError", link.last_error)
      .integer("retryInSec", link.retry_in_sec)
      .close();
}

void write_port(std::string& out, const SerialPortInfo& info) {
  const auto& port = info.port;
  reply::ObjectWriter(out)
      .text("path", port.path)
      .text("kind", serial_port_kind_text(port.kind))
      .integer("vid", port.vid)
      .integer("pid", port.pid)
      .text("product", port.product)
      .text("manufacturer", port.manufacturer)
      .text("serialNumber", port.serial_number)
      .boolean("inUse", info.in_use)
      .boolean("notNmea", info.not_nmea)
      .close();
}

// Appends straight to the object writer's own string, so the elements land right behind the
// member's name; an empty list gives [].
template <typename T, typename Write>
void write_array(reply::ObjectWriter& object, std::string_view key, const std::vector<T>& items, Write write) {
  std::string& out = object.key(key).out();
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    write(out, items[i]);
  }
  out += ']';
}

}  // namespace

LinkStatus read_link_status(LinkShared& link, std::uint64_t rate_now, SteadyTime now) {
  LinkStatus status;
  // These members are read without the link's lock; only what LinkFields holds is copied under it.
  status.id = link.key;
  status.kind = link.kind;
  status.origin = link.origin;
  status.label = link.label;
  status.enabled = link.enabled;
  link.with_fields([&](const LinkFields& f) {
    status.endpoint = f.endpoint;
    status.state = f.state;
    status.sentences = f.sentences;
    status.bad_checksum = f.bad_checksum;
    status.ais_messages = f.ais_messages;
    status.gps_fixes = f.gps_fixes;
    status.rate_per_min = rate_per_minute(f.buckets, rate_now);
    status.last_message_at = time_text(f.last_message_at);
    status.connected_since = time_text(f.connected_since);
    status.last_error = f.last_error;
    if (f.state == LinkState::retrying && f.retry_deadline) {
      // A deadline already past is clamped to zero, as a negative wait would become a huge
      // unsigned number. The rest is rounded up to whole seconds: 1200 ms gives (1200 + 999) /
      // 1000 = 2, and 1 ms gives 1, so 0 appears only when less than a millisecond is left.
      const auto left = std::max(*f.retry_deadline - now, SteadyTime::duration::zero());
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
      status.retry_in_sec = static_cast<std::uint32_t>((ms + 999) / 1000);
    }
  });
  return status;
}

LinkStatus read_link_status(LinkShared& link) {
  return read_link_status(link, rate_clock_seconds(), std::chrono::steady_clock::now());
}

bool link_status_order(const LinkStatus& a, const LinkStatus& b) {
  const int ra = kind_rank(a.kind);
  const int rb = kind_rank(b.kind);
  if (ra != rb) return ra < rb;
  return a.id < b.id;  // std::string compares bytes as unsigned char
}

std::vector<SerialPortInfo> serial_port_infos(std::span<const SerialPortRecord> ports,
                                              std::span<const LinkStatus> links,
                                              const std::set<std::string>& not_nmea_ports) {
  std::vector<SerialPortInfo> infos;
  for (const auto& port : ports) {
    if (!port_name_allowed(port.path)) continue;
    // Must be spelled like the link key, since a link's id is its key. A disabled link, or one in
    // the error state, does not make its port count as in use.
    const std::string key = "serial:" + port.path;
    const bool in_use = std::any_of(links.begin(), links.end(), [&](const LinkStatus& link) {
      return link.id == key && link.enabled && before_error(link.state);
    });
    infos.push_back({port, in_use, not_nmea_ports.contains(port.path)});
  }
  return infos;
}

LinksStatus links_status_snapshot(LinksManager& manager) {
  LinksStatus status;
  {
    auto state = manager.lock();
    // Both clocks are read once, so the rates and retry times of all links refer to the same
    // moment.
    const std::uint64_t rate_now = rate_clock_seconds();
    const SteadyTime now = std::chrono::steady_clock::now();
    status.links.reserve(state->links.size());
    for (auto& [key, running] : state->links) status.links.push_back(read_link_status(*running.link, rate_now, now));
    // The map is ordered by key alone; the page's order puts the kind first.
    std::stable_sort(status.links.begin(), status.links.end(), link_status_order);

    bool detecting = false;
    // The detecting flag is not part of LinkStatus, so the links are asked again, up to the first
    // one that is detecting.
    for (auto& [key, running] : state->links) {
      detecting = running.link->with_fields([](const LinkFields& f) { return f.detecting; });
      if (detecting) break;
    }
    status.scanning = detecting || state->scans_running > 0;
    status.serial_ports = serial_port_infos(state->serial_ports, status.links, state->not_nmea_ports);
    status.auto_connect = state->config.auto_connect;
    status.last_scan_at = time_text(state->last_scan_at);
    // Summed in 64 bits, since several 32-bit rates together may exceed 32 bits; the total is
    // capped at UINT32_MAX instead of wrapping.
    std::uint64_t rate = 0;
    for (const auto& link : status.links) rate += link.rate_per_min;
    status.sentences_per_min = static_cast<std::uint32_t>(std::min<std::uint64_t>(rate, UINT32_MAX));
  }
  // Every links lock is released before the store's is taken.
  const std::string cutoff = format_rfc3339_ms(system_now() - kLiveTargetWindow);
  auto live = count_live_targets(manager.context().store, cutoff, kLiveTargetCountLimit);
  status.targets_live = live ? *live : 0;
  return status;
}

std::string serialize_links_status(const LinksStatus& status) {
  std::string out;
  // Only an estimate to save reallocations, 256 + 512 * 3 = 1792 bytes for three links; longer
  // text still fits, as the string grows.
  out.reserve(256 + 512 * status.links.size());
  reply::ObjectWriter object(out);
  object.boolean("autoConnect", status.auto_connect)
      .boolean("scanning", status.scanning)
      .text("lastScanAt", status.last_scan_at);
  // The arrays go through the still open object, so close() has to wait until both are written.
  write_array(object, "links", status.links, write_link);
  write_array(object, "serialPorts", status.serial_ports, write_port);
  object.integer("sentencesPerMin", status.sentences_per_min).integer("targetsLive", status.targets_live).close();
  return out;
}

std::optional<std::uint16_t> listening_udp_port(LinksManager& manager) {
  auto state = manager.lock();
  std::vector<std::uint16_t> candidates;
  // Candidates are gathered without regard to enabled, auto_connect or auto_udp: a port that is
  // switched off has no link or one that is not listening, and the loop below passes over it. A
  // port listed twice is merely looked up twice.
  for (const auto& source : state->config.sources) {
    if (source.kind == SourceKind::udp && source.port) candidates.push_back(*source.port);
  }
  candidates.insert(candidates.end(), state->config.udp_ports.begin(), state->config.udp_ports.end());
  for (auto port : candidates) {
    auto found = state->links.find("udp:" + std::to_string(port));
    if (found == state->links.end()) continue;
    const auto link_state = found->second.link->with_fields([](const LinkFields& f) { return f.state; });
    if (link_state == LinkState::listening) return port;
  }
  return std::nullopt;
}

}  // namespace pelora
