// A receiver's output for the import figure: exactly the requested number of bytes of
// NMEA from 1,000 vessels in the mix a coastal receiver hears (mostly class A position
// reports, some class B, voyage and static data, base stations and the own GPS).
#pragma once

#include <cstddef>
#include <string>

namespace pelora::bench {

std::string receiver_log(std::size_t bytes);

}  // namespace pelora::bench
