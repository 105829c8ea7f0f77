// What the network scan needs to know of the computer's network: the default gateways
// of the interfaces that are up. Behind an interface so that tests hand in 127.0.0.x
// gateways and no test ever reaches a real network.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pelora {

using Ipv4Address = std::array<std::uint8_t, 4>;

class NetworkInfoProvider {
 public:
  virtual ~NetworkInfoProvider() = default;
  // The IPv4 default gateways of every interface that is up and not loopback, sorted
  // octet by octet, without repeats.
  virtual std::vector<Ipv4Address> default_gateways() const = 0;
};

}  // namespace pelora
