// The default gateways of the computer's network interfaces, read from the kernel's
// routing table (/proc/net/route) for the interfaces getifaddrs reports up and not
// loopback.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/links/network_info.h"

namespace pelora {

// The gateways of the default routes in `route_table` (the text of /proc/net/route) whose
// interface is in `interfaces`, sorted octet by octet, without repeats.
std::vector<Ipv4Address> default_gateways_from_route_table(std::string_view route_table,
                                                           const std::set<std::string>& interfaces);

class SystemNetworkInfo final : public NetworkInfoProvider {
 public:
  std::vector<Ipv4Address> default_gateways() const override;
};

}  // namespace pelora
