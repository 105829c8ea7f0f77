/*
 * Finds the machine's IPv4 default gateways by filtering the kernel's routing table. The table
 * text and the names of usable interfaces are gathered separately, then joined in a parser that
 * touches no system state and so works on any table text. If either source cannot be read, the
 * outcome is an empty list, not an error.
 */
#include "platform/network/system_network_info.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace pelora {
namespace {

// The whole text must be hex that fits 32 bits; an empty field, a trailing character or an
// overflow gives nullopt.
std::optional<std::uint32_t> hex_field(const std::string& text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::set<std::string> interfaces_up() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return names;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // getifaddrs lists an interface once per address; the set folds the repeats.
    if ((entry->ifa_flags & IFF_UP) && !(entry->ifa_flags & IFF_LOOPBACK)) names.insert(entry->ifa_name);
  }
  ::freeifaddrs(list);
  return names;
}

}  // namespace

std::vector<Ipv4Address> default_gateways_from_route_table(std::string_view route_table,
                                                           const std::set<std::string>& interfaces) {
  std::istringstream lines{std::string(route_table)};
  std::string line;
  std::getline(lines, line);  // the header
  std::vector<Ipv4Address> gateways;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, destination, gateway, flags, refcnt, use, metric, mask;
    if (!(fields >> name >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
    const auto dest = hex_field(destination);
    const auto via = hex_field(gateway);
    const auto bits = hex_field(flags);
    const auto netmask = hex_field(mask);
    if (!dest || !via || !bits || !netmask || *dest != 0 || *netmask != 0) continue;
    if ((*bits & (RTF_UP | RTF_GATEWAY)) != (RTF_UP | RTF_GATEWAY) || !interfaces.contains(name)) continue;
    // The kernel prints the address as the number its bytes make in memory, which is
    // network order: copying the number back gives the octets in order.
    Ipv4Address address{};
    std::memcpy(address.data(), &*via, address.size());
    gateways.push_back(address);
  }
  // unique removes only adjacent repeats, so the sort has to come first.
  std::sort(gateways.begin(), gateways.end());
  gateways.erase(std::unique(gateways.begin(), gateways.end()), gateways.end());
  return gateways;
}

std::vector<Ipv4Address> SystemNetworkInfo::default_gateways() const {
  std::ifstream in("/proc/net/route");
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  return default_gateways_from_route_table(text.str(), interfaces_up());
}

}  // namespace pelora
